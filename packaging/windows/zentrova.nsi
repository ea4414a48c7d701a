; The setup program of the Zentrova programs for 64-bit Windows, made by
; scripts/package:
;   makensis -DVERSION=2022.2.0 -DSTAGE=<staged files> -DOUTFILE=<setup.exe> zentrova.nsi
; STAGE holds portal\, launcher\ and ftp\ (programs with every DLL and
; plug-in they load), settings\ (the deployment INIs), zentrova.ico and the
; generated file lists files.nsh and unfiles.nsh.
;
; The portal goes to its fixed folder, where the launcher starts it; the
; launcher and the FTP tools go to the install folder (/D= moves it). The
; setup runs per machine, asks for elevation, is silent with /S, and over
; an older version it upgrades in place, keeping the settings an academy
; edited. The uninstaller removes only the files the setup put there.

; A 64-bit setup program: the programs it installs are 64-bit, and a 64-bit
; stub sees the 64-bit registry and Program Files without redirection.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Zentrova"
!define VENDOR "Kestrasoft"
!define PORTAL_DIR "C:\Meridan\Zentrova_Main"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrova"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${VENDOR} ${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "(C) ${VENDOR}"

!define MUI_ICON "${STAGE}\zentrova.ico"
!define MUI_UNICON "${STAGE}\zentrova.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Zentrova_2022.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one used when the PC's is neither.
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

LangString NeedsWindows64 ${LANG_KOREAN} "이 프로그램은 64비트 Windows에서만 설치할 수 있습니다."
LangString NeedsWindows64 ${LANG_ENGLISH} "This program installs on 64-bit Windows only."

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "$(NeedsWindows64)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; Over an earlier installation its folder is kept, unless /D= names one.
  ${If} $INSTDIR == "$PROGRAMFILES64\${PRODUCT}"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Zentrova"
  SetShellVarContext all
  ; An earlier version leaves first through its own uninstaller, which keeps
  ; the settings; the copies below then find them and leave them as they are.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Uninstall.exe"
    ExecWait '"$0\Uninstall.exe" /S /KEEPSETTINGS _?=$0'
    Delete "$0\Uninstall.exe"
  ${EndIf}

  !include "${STAGE}\files.nsh"

  SetOverwrite off
  SetOutPath "${PORTAL_DIR}"
  File "${STAGE}\settings\Zentrova_2022_2.ini"
  SetOutPath "$INSTDIR"
  File "${STAGE}\settings\Zentrova_2022.ini"
  SetOutPath "$INSTDIR\FtpTools"
  File "${STAGE}\settings\Fennimo_2016_Down.ini"
  File "${STAGE}\settings\Swepto_2016.ini"
  SetOverwrite on

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Zentrova_2022.exe"
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\Zentrova_2022.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zentrova_2022.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "${PORTAL_DIR}" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the setup put there goes: files by name, then their folders
; when nothing else is left in them (course folders, the settings store
; and the logs live elsewhere and are never touched).
Section "Uninstall"
  SetShellVarContext all
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/KEEPSETTINGS" $R1
  ${If} ${Errors}
    Delete "${PORTAL_DIR}\Zentrova_2022_2.ini"
    Delete "$INSTDIR\Zentrova_2022.ini"
    Delete "$INSTDIR\FtpTools\Fennimo_2016_Down.ini"
    Delete "$INSTDIR\FtpTools\Swepto_2016.ini"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}

  !include "${STAGE}\unfiles.nsh"

  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR\FtpTools"
  RMDir "$INSTDIR"
  RMDir "${PORTAL_DIR}"
  RMDir "C:\Meridan"
SectionEnd
