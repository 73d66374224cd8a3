Option Explicit
Dim x

' Kommentar
Public Function F(a)
    F = a
End Function
private sub s()
end sub
Property Get W()
End Property
Sub Z()
End Sub
