; Orders pairs of versions of four numbers as the installer does: reads
; pairs.txt beside it (two lines a pair) and writes one line a pair to
; order.txt, the installer's 0, 1 or 2.
;
;   makensis -DPACKAGING=<packaging/windows> -DOUTFILE=<program.exe> version_order.nsi
Unicode true
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUTFILE}"
!include "LogicLib.nsh"
!include "TextFunc.nsh"
!include "WordFunc.nsh"
!include "${PACKAGING}/version_order.nsh"

Section
  FileOpen $0 "$EXEDIR\pairs.txt" r
  FileOpen $1 "$EXEDIR\order.txt" w
  ${Do}
    ClearErrors
    FileRead $0 $2
    FileRead $0 $3
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${TrimNewLines} "$2" $2
    ${TrimNewLines} "$3" $3
    !insertmacro VORLANTH_VERSION_ORDER "$2" "$3" $4
    FileWrite $1 "$4$\r$\n"
  ${Loop}
  FileClose $0
  FileClose $1
SectionEnd
