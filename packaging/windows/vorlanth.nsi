; The Windows installer: puts the programs into Program Files for every
; user of the PC, adds a Start-menu entry and an uninstaller that Windows'
; list of installed programs knows. Built by the Windows build with
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=0.1 -DVERSION_QUAD=0.1.0.65535
;            -DSTAGE=<folder with the programs, README.txt and THIRD-PARTY-NOTICES.txt>
;            -DICON=<vorlanth.ico> -DOUTFILE=<setup.exe> [-DWITH_CLI] [-DHOMEPAGE=<url>]
;            [-DSIGN_SCRIPT=<authenticode-sign.sh> -DSIGN_CERT=<cert> -DSIGN_KEY=<key>
;             -DSIGN_TSA=<url or empty> -DSIGN_PKCS11_MODULE=<library or empty>]
;            vorlanth.nsi
;
; Silent use: setup.exe /S [/D=C:\other\folder], and
; "<folder>\uninstall.exe" /S _?=<folder> (last and unquoted), which waits
; until it is done and returns its result. While a Vorlanth program runs,
; both stop before they change anything (silently with exit code 2). An
; install over an earlier one goes into its folder and replaces it, under
; the one uninstall entry; over a later one it asks first (silently: it
; refuses, with exit code 3). The uninstaller given a folder that holds no
; Vorlanth exits with 3.

Unicode true
!ifdef SIGN_SCRIPT
  ; Authenticode on the installer and on the uninstaller it carries.
  !finalize 'bash "${SIGN_SCRIPT}" "${SIGN_CERT}" "${SIGN_KEY}" "${SIGN_TSA}" "${SIGN_PKCS11_MODULE}" "%1"' = 0
  !uninstfinalize 'bash "${SIGN_SCRIPT}" "${SIGN_CERT}" "${SIGN_KEY}" "${SIGN_TSA}" "${SIGN_PKCS11_MODULE}" "%1"' = 0
!endif
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WordFunc.nsh"
!include "version_order.nsh"

!define PRODUCT "Vorlanth"
!define PUBLISHER "The Vorlanth developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlanth"
!define SHORTCUT "$SMPROGRAMS\Vorlanth.lnk"
!define SHORTCUT_ENGLISH "$SMPROGRAMS\Vorlanth (English).lnk"
; The mutex a running Vorlanth program holds, in the namespace of every
; session and in the session's own (src/app/running_mark.h).
!define RUNNING_MUTEX "VorlanthProgramRunning"
; The exit codes of a silent run that changed nothing.
!define EXIT_PROGRAM_RUNNING 2
!define EXIT_REFUSED 3
!searchparse /noerrors "${VERSION_QUAD}" "" VERSION_MAJOR "." VERSION_MINOR "."

Name "${PRODUCT}"
; The line under the pages names the product, not the installer system.
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Program Files for a 32-bit program: "Program Files (x86)" on 64-bit Windows.
InstallDir "$PROGRAMFILES\Vorlanth"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
; Drawn sharp at the system's DPI, as the programs are, not stretched.
ManifestDPIAware true

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; No "run Vorlanth" on the finish page: it would run the window with the
; installer's administrator rights, not as the user who logged in.

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The window's texts are Chinese: the installer speaks Chinese on a Chinese
; Windows and English everywhere else.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString PROGRAM_RUNNING ${LANG_ENGLISH} \
  "Vorlanth is running. Close every Vorlanth window and vorlanth-cli, then choose Retry."
LangString PROGRAM_RUNNING ${LANG_SIMPCHINESE} \
  "Vorlanth 正在运行。请关闭所有 Vorlanth 窗口和 vorlanth-cli，然后点“重试”。"
LangString DOWNGRADE ${LANG_ENGLISH} \
  "A later version of Vorlanth ($0) is installed in $INSTDIR. Replace it with the older version ${VERSION}?"
LangString DOWNGRADE ${LANG_SIMPCHINESE} \
  "$INSTDIR 中已安装更新的 Vorlanth（$0）。要用较旧的版本 ${VERSION} 替换它吗？"
LangString NOT_INSTALLED ${LANG_ENGLISH} "There is no Vorlanth in $INSTDIR to remove."
LangString NOT_INSTALLED ${LANG_SIMPCHINESE} "$INSTDIR 中没有可删除的 Vorlanth。"
LangString FILES_IN_USE ${LANG_ENGLISH} \
  "The programs in $INSTDIR are in use and were not removed. Close them and run the uninstaller again."
LangString FILES_IN_USE ${LANG_SIMPCHINESE} \
  "$INSTDIR 中的程序正在使用，未能删除。请关闭程序后再次运行卸载程序。"

; Windows keeps a running program's file: replaced or removed under it, the
; folder would be left half done. So while a Vorlanth program runs, ask to
; close it; Cancel (and a silent run) ends here, with exit code 2, before
; anything has changed.
!macro WAIT_UNTIL_NOT_RUNNING prefix
Function ${prefix}WaitUntilNotRunning
  check:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${RUNNING_MUTEX}") p .r0'
    ${If} $0 P= 0
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${RUNNING_MUTEX}") p .r0'
    ${EndIf}
    ${If} $0 P= 0
      Return
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(PROGRAM_RUNNING)" /SD IDCANCEL IDRETRY check
    SetErrorLevel ${EXIT_PROGRAM_RUNNING}
    Quit
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_NOT_RUNNING ""
!insertmacro WAIT_UNTIL_NOT_RUNNING "un."

; The version installed in $INSTDIR, as four numbers, into $0 (empty when
; there is none): the one its installer recorded, or, from an installer
; that recorded none, its program's file version.
Function InstalledVersion
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "VersionNumbers"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIf} $1 != $INSTDIR
    ClearErrors
    ${GetFileVersion} "$INSTDIR\vorlanth.exe" $0
    ${If} ${Errors}
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
FunctionEnd

; Installing an older version over a later one asks first; a silent run
; refuses, before anything has changed.
Function RefuseDowngrade
  Call InstalledVersion
  ${If} $0 == ""
    Return
  ${EndIf}
  !insertmacro VORLANTH_VERSION_ORDER "${VERSION_QUAD}" "$0" $1
  ${If} $1 == 2
    MessageBox MB_YESNO|MB_ICONQUESTION "$(DOWNGRADE)" /SD IDNO IDYES downgrade
    SetErrorLevel ${EXIT_REFUSED}
    Quit
  downgrade:
  ${EndIf}
FunctionEnd

Function .onInit
  SetShellVarContext all
  Call RefuseDowngrade
  Call WaitUntilNotRunning
FunctionEnd

; Started with _?=<folder>, the uninstaller works from inside the folder it
; removes, so that its caller waits for it and gets its exit code; Windows
; keeps the file of a running program, so a copy of it, started last,
; removes uninstall.exe and the folder once this process has ended.
Function un.RemoveUninstallerOnceEnded
  GetTempFileName $0
  Delete "$0"
  CreateDirectory "$0"
  CopyFiles /SILENT "$EXEPATH" "$0\uninstall.exe"
  Exec '"$0\uninstall.exe" /S /REMOVE-UNINSTALLER _?=$INSTDIR'
FunctionEnd

; The copy's work: waits (up to 30 s) until uninstall.exe can go, removes
; it and the folder if nothing else is left in it, and itself at the next
; start of Windows.
Function un.RemoveUninstaller
  StrCpy $1 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
    ${OrIfNot} ${FileExists} "$INSTDIR\uninstall.exe"
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 300
  RMDir "$INSTDIR"
  Delete /REBOOTOK "$EXEPATH"
  RMDir /REBOOTOK "$EXEDIR"
FunctionEnd

Function un.onInit
  SetShellVarContext all
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} "$0" "/REMOVE-UNINSTALLER" $1
  ${IfNot} ${Errors}
    Call un.RemoveUninstaller
    Quit
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
    MessageBox MB_OK|MB_ICONSTOP "$(NOT_INSTALLED)" /SD IDOK
    SetErrorLevel ${EXIT_REFUSED}
    Quit
  ${EndIf}
  Call un.WaitUntilNotRunning
FunctionEnd

Section "Vorlanth"
  SetOutPath "$INSTDIR"
  File "${STAGE}/vorlanth.exe"
!ifdef WITH_CLI
  File "${STAGE}/vorlanth-cli.exe"
!endif
  File "${STAGE}/README.txt"
  File "${STAGE}/THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\vorlanth.exe" "" "$INSTDIR\vorlanth.exe" 0
  CreateShortcut "${SHORTCUT_ENGLISH}" "$INSTDIR\vorlanth.exe" "--language en" "$INSTDIR\vorlanth.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "VersionNumbers" "${VERSION_QUAD}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorlanth.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
!ifdef HOMEPAGE
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
!endif
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Removes only what the installer put there: a file of the technician's own
; in the folder keeps the folder. A program that could not be removed (one
; started since the check) keeps everything else, the uninstall entry
; among it, so that the uninstall can be run again.
Section "Uninstall"
  ClearErrors
  Delete "$INSTDIR\vorlanth.exe"
  Delete "$INSTDIR\vorlanth-cli.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(FILES_IN_USE)" /SD IDOK
    SetErrorLevel ${EXIT_PROGRAM_RUNNING}
    Abort
  ${EndIf}
  Delete "${SHORTCUT}"
  Delete "${SHORTCUT_ENGLISH}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${If} "$EXEDIR" == "$INSTDIR"
    Call un.RemoveUninstallerOnceEnded
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd
