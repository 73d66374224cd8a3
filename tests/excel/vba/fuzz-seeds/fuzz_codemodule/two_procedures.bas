Attribute VB_Name = "Modul1"
Option Explicit
Dim x As Long

' Kommentar
Public Function Add(a, b)
    Add = a + b
End Function

Private Sub Hallo()
Attribute Hallo.VB_Description = "x"
End Sub
