; The Windows installer: installs for the current user only, without
; administrator rights, into the local programs folder
; ($LOCALAPPDATA\Programs\Quorvex), in the layout the program recognises as
; installed (bin\ beside share\quorvex\):
;   bin\quorvex.exe and the DLLs beside it
;   share\quorvex\demo\quorvex-demo.msa
;   share\quorvex\quorvex.ico
;   uninstall.exe
; An installed program keeps the player's log, settings and saved games in
; %LOCALAPPDATA%\Quorvex; the uninstaller leaves that folder unless asked
; (a question, or /REMOVEUSERDATA with /S).
;
; Built on Debian from the Windows edition's folder (the files of the zip):
;   makensis -V2 -DVERSION=0.1.0 -DFILES=path/to/quorvex-windows \
;       -DICON=build/generated/quorvex.ico \
;       -DOUTFILE=quorvex-0.1.0-windows-x64-setup.exe packaging/windows/quorvex.nsi
; FILES holds quorvex.exe, its DLLs and demo\quorvex-demo.msa; anything in
; it but demo\, game\ and userdata\ goes into bin\ (an installed program
; looks for the game disk in %LOCALAPPDATA%\Quorvex\game first).

; A 64-bit installer for the 64-bit program (it also runs under a wine64
; without the 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION
  !error "VERSION not given: -DVERSION=x.y.z"
!endif
!ifndef FILES
  !error "FILES not given: -DFILES=folder of the Windows edition"
!endif
!ifndef ICON
  !error "ICON not given: -DICON=quorvex.ico"
!endif
!ifndef OUTFILE
  !define OUTFILE "quorvex-${VERSION}-windows-x64-setup.exe"
!endif

!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define NAME "Quorvex PC"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvex"
!define USER_FOLDER "$LOCALAPPDATA\Quorvex"

Name "${NAME}"
OutFile "${OUTFILE}"
; The program's icon on the installer and the uninstaller too.
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Quorvex"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} installer"
VIAddVersionKey "LegalCopyright" "The Quorvex PC developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Section "Quorvex PC"
  SetOutPath "$INSTDIR\bin"
  File /r /x demo /x game /x userdata "${FILES}\*.*"
  SetOutPath "$INSTDIR\share\quorvex\demo"
  File "${FILES}\demo\quorvex-demo.msa"
  SetOutPath "$INSTDIR\share\quorvex"
  File "/oname=quorvex.ico" "${ICON}"

  ; The shortcut starts the program in its own folder.
  SetOutPath "$INSTDIR\bin"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\bin\quorvex.exe" "" \
      "$INSTDIR\share\quorvex\quorvex.ico" 0

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quorvex PC developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\share\quorvex\quorvex.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  ; Only what the installer put there: a folder the player chose for the
  ; program keeps anything else in it.
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share\quorvex"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The player's log, settings and saved games stay unless asked for: a
  ; question (No in a silent run), or /REMOVEUSERDATA.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEUSERDATA" $1
  ${IfNot} ${Errors}
    RMDir /r "${USER_FOLDER}"
  ${ElseIf} ${FileExists} "${USER_FOLDER}\*.*"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "Also remove your settings and saved games in ${USER_FOLDER}?" /SD IDNO IDNO keep
    RMDir /r "${USER_FOLDER}"
    keep:
  ${EndIf}
SectionEnd
