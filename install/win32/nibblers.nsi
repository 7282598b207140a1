; The Windows setup program: makensis -DVERSION=a.b.c.d -DSCR=<nibblers.scr> -DSOURCE=<source tree>
;   -DFILES=<files.nsh> -DOUTFILE=<setup.exe> [-DSIGN=<command>] nibblers.nsi
; (install/win32/packaging.cmake runs it).
; Switches: /S silent, /D=folder, /ALLUSERS or /CURRENTUSER; the uninstaller: /S, /REMOVESETTINGS.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel highest
ManifestDPIAware true

; -DSIGN=<command>: each program written (the setup, the uninstaller inside it) is signed with
; "<command> <file>" (scripts/sign-windows.sh).
!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PUBLISHER "The Nibblers project"
!define ADDRESS "https://github.com/nibblers-saver/nibblers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nibblers"
!define OWN_KEY "Software\Nibblers"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Nibblers!"
OutFile "${OUTFILE}"
BrandingText "Nibblers ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Nibblers!"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Nibblers! setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) The Nibblers project. Free to use, copy and share."
VIAddVersionKey /LANG=1033 "Comments" "${ADDRESS}"

!define MUI_ICON "${SOURCE}/resources/nibblers.ico"
!define MUI_UNICON "${SOURCE}/resources/nibblers.ico"
!define MUI_ABORTWARNING
; The icon on a gradient (setup-side.bmp, made from resources/pictures/icon-128.png with
; ImageMagick: convert -size 164x314 gradient:'#2c5a3a-#0f2030' icon-128.png -geometry +18+36
; -composite -alpha off BMP3:setup-side.bmp).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SOURCE}/install/win32/setup-side.bmp"
!define MUI_WELCOMEPAGE_TITLE "Nibblers! ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Nibblers is a screen saver: small creatures eat your desktop, bite by bite.$\r$\n$\r$\nThis setup installs it for everyone on this computer or for you only, adds $\"Nibblers Settings$\" and $\"Preview Nibblers$\" to the Start menu and, if you like, makes it your screen saver.$\r$\n$\r$\nAn earlier version is upgraded in place; your settings stay as they are."
!define MUI_FINISHPAGE_TITLE "Nibblers! is installed"
!define MUI_FINISHPAGE_TEXT "The screen saver's settings are in the Start menu: Nibblers Settings. $\"Preview Nibblers$\" shows it at once."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_RUN_TEXT "Open the Nibblers settings now"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenSettings
!define MUI_COMPONENTSPAGE_NODESC

Var AllUsers          ; 1: for everyone (System32, HKLM), 0: for the current user only
Var IsAdmin
Var FolderGiven       ; /D= chose the folder; a change of scope keeps it
Var ScrPath           ; where nibblers.scr goes
Var ScopeAll          ; the page's radio buttons
Var ScopeMine

!insertmacro MUI_PAGE_WELCOME
Page custom ScopePage ScopePageLeave
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE English

; The gallery's file names, from the build (Kinds_Install, Kinds_Uninstall).
!include "${FILES}"

; The folder of a scope: where an earlier install of it lives, else the default.
!macro DefaultFolder
  ${If} $AllUsers == 1
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\Nibblers"
    ${EndIf}
  ${Else}
    ReadRegStr $INSTDIR HKCU "${UNINSTALL_KEY}" InstallLocation
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Nibblers"
    ${EndIf}
  ${EndIf}
!macroend

Function UseScope
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${If} $FolderGiven != 1
    !insertmacro DefaultFolder
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $FolderGiven 0
  ${If} $INSTDIR != ""
    StrCpy $FolderGiven 1
  ${EndIf}
  UserInfo::GetAccountType
  Pop $0
  StrCpy $IsAdmin 0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}
  StrCpy $AllUsers $IsAdmin

  ${GetParameters} $R0
  StrCpy $1 0
  StrCpy $2 0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $1 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $2 1
  ${EndIf}
  ${If} $1 == 1
  ${AndIf} $2 == 1
    ; A scripting error: refused rather than guessed.
    MessageBox MB_ICONSTOP "Choose /ALLUSERS or /CURRENTUSER, not both." /SD IDOK
    SetErrorLevel 2
    Quit
  ${ElseIf} $1 == 1
    StrCpy $AllUsers 1
  ${ElseIf} $2 == 1
    StrCpy $AllUsers 0
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $IsAdmin != 1
    MessageBox MB_ICONSTOP "Installing Nibblers for everyone needs an administrator. Run the setup as one, or install it for yourself only (/CURRENTUSER)." /SD IDOK
    SetErrorLevel 5
    Quit
  ${EndIf}
  Call UseScope
FunctionEnd

Function OpenSettings
  Exec '"$ScrPath" /c'
FunctionEnd

Function ScopePage
  !insertmacro MUI_HEADER_TEXT "Who uses Nibblers" "Install Nibblers for everyone on this computer or for you only."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 12u "&Anyone who uses this computer (needs an administrator)"
  Pop $ScopeAll
  ${NSD_CreateLabel} 12u 14u -12u 28u "The screen saver goes into the Windows System32 folder, where the screen-saver list of every user finds it, and its gallery of kinds into Program Files."
  Pop $0
  ${NSD_CreateRadioButton} 0 48u 100% 12u "Only for &me"
  Pop $ScopeMine
  ${NSD_CreateLabel} 12u 62u -12u 64u "Everything goes into a folder of your own (AppData\Local\Programs\Nibblers) and no administrator is needed. Windows lists only the screen savers in its own folders, so Nibblers is not in that list: $\"Use Nibblers as my screen saver$\" (next page) makes it your screen saver. To choose it again later, right-click nibblers.scr in that folder and choose Install."
  Pop $0
  ${If} $IsAdmin != 1
    EnableWindow $ScopeAll 0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ScopeAll
  ${Else}
    ${NSD_Check} $ScopeMine
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ScopePageLeave
  ${NSD_GetState} $ScopeAll $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call UseScope
FunctionEnd

!macro WriteUninstallEntry ROOT SIZE
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" DisplayName "Nibblers! screen saver"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" DisplayIcon "$ScrPath,0"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" URLInfoAbout "${ADDRESS}"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" HelpLink "${ADDRESS}/issues"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr ${ROOT} "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" EstimatedSize ${SIZE}
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" NoRepair 1
  ; Where the settings dialog finds the gallery when the saver lives in System32.
  WriteRegStr ${ROOT} "${OWN_KEY}" InstallLocation "$INSTDIR"
!macroend

Section "Nibblers screen saver" SecSaver
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=read-me.txt" "${SOURCE}/install/win32/read-me.txt"
  SetOutPath "$INSTDIR\kinds"
  !insertmacro Kinds_Install
  ${If} $AllUsers == 1
    StrCpy $ScrPath "$SYSDIR\nibblers.scr"
    SetOutPath "$SYSDIR"
  ${Else}
    StrCpy $ScrPath "$INSTDIR\nibblers.scr"
    SetOutPath "$INSTDIR"
  ${EndIf}
  File "${SCR}"
  SetOutPath "$INSTDIR"
  File "${MAKEKIND}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${GetSize} "$INSTDIR" "/S=0K" $5 $1 $2
  ${If} $AllUsers == 1
    ${GetSize} "$SYSDIR" "/M=nibblers.scr /S=0K /G=0" $1 $2 $3
    IntOp $5 $5 + $1
    !insertmacro WriteUninstallEntry HKLM $5
  ${Else}
    !insertmacro WriteUninstallEntry HKCU $5
  ${EndIf}
SectionEnd

Section "Start-menu entries" SecMenu
  CreateDirectory "$SMPROGRAMS\Nibblers"
  CreateShortcut "$SMPROGRAMS\Nibblers\Nibblers Settings.lnk" "$ScrPath" "/c" "$ScrPath" 0
  CreateShortcut "$SMPROGRAMS\Nibblers\Preview Nibblers.lnk" "$ScrPath" "/s" "$ScrPath" 0
  CreateShortcut "$SMPROGRAMS\Nibblers\Uninstall Nibblers.lnk" "$INSTDIR\uninstall.exe"
SectionEnd

; The same per-user values as Windows' own screen-saver settings. The choice found first is
; kept for the uninstaller; an install over ourselves keeps the one kept before.
Section "Use Nibblers as my screen saver" SecUse
  ReadRegStr $1 HKCU "${OWN_KEY}" PreviousKept
  ${If} $1 != "1"
    ; Windows may name the saver by its short (8.3) name: either form is ours.
    GetFullPathName /SHORT $4 "$ScrPath"
    ${If} $4 == ""
      StrCpy $4 "$ScrPath"
    ${EndIf}
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
    ${If} ${Errors}
    ${OrIf} $0 == $ScrPath
    ${OrIf} $0 == $4
      WriteRegDWORD HKCU "${OWN_KEY}" PreviousSaverSet 0
    ${Else}
      WriteRegDWORD HKCU "${OWN_KEY}" PreviousSaverSet 1
      WriteRegStr HKCU "${OWN_KEY}" PreviousSaver $0
    ${EndIf}
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" ScreenSaveActive
    ${If} ${Errors}
      WriteRegDWORD HKCU "${OWN_KEY}" PreviousActiveSet 0
    ${Else}
      WriteRegDWORD HKCU "${OWN_KEY}" PreviousActiveSet 1
      WriteRegStr HKCU "${OWN_KEY}" PreviousActive $0
    ${EndIf}
    WriteRegStr HKCU "${OWN_KEY}" PreviousKept 1
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE "$ScrPath"
  WriteRegStr HKCU "${DESKTOP_KEY}" ScreenSaveActive 1
  ; SPI_SETSCREENSAVEACTIVE, SPIF_SENDCHANGE: the running session learns of it at once.
  System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)'
SectionEnd

; ---- The uninstaller ----


Section "un.Nibblers screen saver" UnSecSaver
  SectionIn RO
  ; Give back the screen saver chosen before, unless the user has chosen another since.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
  ReadRegStr $3 HKCU "${OWN_KEY}" PreviousKept
  ; Windows may name the saver by its short (8.3) name: either form is ours.
  GetFullPathName /SHORT $4 "$ScrPath"
  ${If} $0 == $4
  ${AndIf} $4 != ""
    StrCpy $0 $ScrPath
  ${EndIf}
  ${If} $0 == $ScrPath
  ${AndIf} $3 == "1"
    ReadRegDWORD $1 HKCU "${OWN_KEY}" PreviousSaverSet
    ${If} $1 == 1
      ReadRegStr $2 HKCU "${OWN_KEY}" PreviousSaver
      WriteRegStr HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE $2
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
    ${EndIf}
    ReadRegDWORD $1 HKCU "${OWN_KEY}" PreviousActiveSet
    ${If} $1 == 1
      ReadRegStr $2 HKCU "${OWN_KEY}" PreviousActive
      WriteRegStr HKCU "${DESKTOP_KEY}" ScreenSaveActive $2
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" ScreenSaveActive
    ${EndIf}
  ${ElseIf} $0 == $ScrPath
    DeleteRegValue HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
  ${EndIf}
  ${If} $3 == "1"
    ; The kept choice belongs to this install: gone with it.
    DeleteRegValue HKCU "${OWN_KEY}" PreviousKept
    DeleteRegValue HKCU "${OWN_KEY}" PreviousSaverSet
    DeleteRegValue HKCU "${OWN_KEY}" PreviousSaver
    DeleteRegValue HKCU "${OWN_KEY}" PreviousActiveSet
    DeleteRegValue HKCU "${OWN_KEY}" PreviousActive
  ${EndIf}

  Delete "$SMPROGRAMS\Nibblers\Nibblers Settings.lnk"
  Delete "$SMPROGRAMS\Nibblers\Preview Nibblers.lnk"
  Delete "$SMPROGRAMS\Nibblers\Uninstall Nibblers.lnk"
  RMDir "$SMPROGRAMS\Nibblers"

  Delete "$ScrPath"
  !insertmacro Kinds_Uninstall
  RMDir "$INSTDIR\kinds"
  Delete "$INSTDIR\read-me.txt"
  Delete "$INSTDIR\nibblers-make-kind.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; Windows' folder of per-user programs, made by the setup when it was the first: gone when empty.
  ${If} $AllUsers != 1
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}

  ${If} $AllUsers == 1
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegValue HKLM "${OWN_KEY}" InstallLocation
    DeleteRegKey /ifempty HKLM "${OWN_KEY}"
  ${Else}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegValue HKCU "${OWN_KEY}" InstallLocation
  ${EndIf}
  DeleteRegKey /ifempty HKCU "${OWN_KEY}"
SectionEnd

; Off unless asked for (the page, or /REMOVESETTINGS): the settings outlive the program.
Section /o "un.Remove my settings (nibblersConfig.cfg) too" UnSecSettings
  SetShellVarContext current
  Delete "$APPDATA\Nibblers\nibblersConfig.cfg"
  RMDir "$APPDATA\Nibblers"
SectionEnd

Function un.onInit
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
  ${AndIf} $1 != $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers == 1
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      MessageBox MB_ICONSTOP "Nibblers was installed for everyone: removing it needs an administrator." /SD IDOK
      SetErrorLevel 5
      Quit
    ${EndIf}
    SetShellVarContext all
    StrCpy $ScrPath "$SYSDIR\nibblers.scr"
  ${Else}
    SetShellVarContext current
    StrCpy $ScrPath "$INSTDIR\nibblers.scr"
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecSettings}
  ${EndIf}
FunctionEnd
