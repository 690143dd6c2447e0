; The Windows setup program: the files of the zip into Program Files, a Start-menu entry and an
; uninstaller in Windows' list of programs. "/S" installs (and uninstalls) silently.
; scripts/package-windows.sh builds it:
;   makensis -DVERSION=0.1.0 -DSTAGE=DIR -DICON=FILE.ico -DOUTFILE=FILE.exe setup.nsi
; STAGE is the programs' install tree: bin\tavrin-log.exe, bin\tavrin-log-cli.exe,
; bin\contest-gen.exe and README.txt.
; A 64-bit setup program, as the programs are: it writes to the 64-bit Program Files and registry.
Target amd64-unicode
!include MUI2.nsh

!define NAME "Tavrin Log"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TavrinLog"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Romanian"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ROMANIAN} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ROMANIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ROMANIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ROMANIAN} "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ROMANIAN} "LegalCopyright" "Copyright 2026 the Tavrin Log developers"

; The Start-menu entry for every user of the machine.
Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File "${STAGE}\README.txt"
    File "/oname=tavrin-log.ico" "${ICON}"
    SetOutPath "$INSTDIR\bin"
    File "${STAGE}\bin\tavrin-log.exe"
    File "${STAGE}\bin\tavrin-log-cli.exe"
    File "${STAGE}\bin\contest-gen.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut starts in the user's documents, where the window's folder dialog then opens.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\bin\tavrin-log.exe" "" \
        "$INSTDIR\tavrin-log.ico"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrin-log.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the setup program put there: a folder chosen by hand may hold the user's own files.
Section "Uninstall"
    Delete "$SMPROGRAMS\${NAME}.lnk"
    Delete "$INSTDIR\bin\tavrin-log.exe"
    Delete "$INSTDIR\bin\tavrin-log-cli.exe"
    Delete "$INSTDIR\bin\contest-gen.exe"
    RMDir "$INSTDIR\bin"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\tavrin-log.ico"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
