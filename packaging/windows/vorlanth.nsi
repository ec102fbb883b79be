; The Windows installer: puts the programs into Program Files for every
; user of the PC, adds a Start-menu entry and an uninstaller that Windows'
; list of installed programs knows. Built by the Windows build with
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=0.1 -DVERSION_QUAD=0.1.0.0
;            -DSTAGE=<folder with the programs, README.txt and THIRD-PARTY-NOTICES.txt>
;            -DICON=<vorlanth.ico> -DOUTFILE=<setup.exe> [-DWITH_CLI] vorlanth.nsi
;
; Silent use: setup.exe /S [/D=C:\other\folder], uninstall.exe /S. While a
; Vorlanth program runs, both stop before they change anything (silently
; with exit code 2). An install over an earlier one goes into its folder
; and replaces it, under the one uninstall entry.

Unicode true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Vorlanth"
!define PUBLISHER "The Vorlanth developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlanth"
!define SHORTCUT "$SMPROGRAMS\Vorlanth.lnk"
!define SHORTCUT_ENGLISH "$SMPROGRAMS\Vorlanth (English).lnk"
; The mutex a running Vorlanth program holds, in the namespace of every
; session and in the session's own (src/app/running_mark.h).
!define RUNNING_MUTEX "VorlanthProgramRunning"

Name "${PRODUCT}"
; The line under the pages names the product, not the installer system.
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Program Files for a 32-bit program: "Program Files (x86)" on 64-bit Windows.
InstallDir "$PROGRAMFILES\Vorlanth"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin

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
!define MUI_FINISHPAGE_RUN "$INSTDIR\vorlanth.exe"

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
    SetErrorLevel 2
    Quit
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_NOT_RUNNING ""
!insertmacro WAIT_UNTIL_NOT_RUNNING "un."

Function .onInit
  SetShellVarContext all
  Call WaitUntilNotRunning
FunctionEnd

Function un.onInit
  SetShellVarContext all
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
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorlanth.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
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
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "${SHORTCUT}"
  Delete "${SHORTCUT_ENGLISH}"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
