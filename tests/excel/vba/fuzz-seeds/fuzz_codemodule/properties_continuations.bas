Private m As Long
Property Get Wert() As Long
    Wert = m
End Property
Property Let Wert(v As Long)
    m = v
End Property
Public Function Lang( _
    ByVal a As Long) As Long
End _
 Function
#Const X = 1
Rem Sub Falsch
Static Sub S()
