Option Explicit
Public Const MWST = 19
