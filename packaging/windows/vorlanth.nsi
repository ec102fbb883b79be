; The Windows installer: puts the programs into Program Files for every
; user of the PC, adds a Start-menu entry and an uninstaller that Windows'
; list of installed programs knows. Built by the Windows build with
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=0.1 -DVERSION_QUAD=0.1.0.0
;            -DSTAGE=<folder with the programs and README.txt>
;            -DICON=<vorlanth.ico> -DOUTFILE=<setup.exe> [-DWITH_CLI] vorlanth.nsi
;
; Silent use: setup.exe /S [/D=C:\other\folder], uninstall.exe /S.

Unicode true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Vorlanth"
!define PUBLISHER "The Vorlanth project"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlanth"
!define SHORTCUT "$SMPROGRAMS\Vorlanth.lnk"

Name "${PRODUCT}"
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

Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Vorlanth"
  SetOutPath "$INSTDIR"
  File "${STAGE}/vorlanth.exe"
!ifdef WITH_CLI
  File "${STAGE}/vorlanth-cli.exe"
!endif
  File "${STAGE}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\vorlanth.exe" "" "$INSTDIR\vorlanth.exe" 0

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
; in the folder keeps the folder.
Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\vorlanth.exe"
  Delete "$INSTDIR\vorlanth-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
