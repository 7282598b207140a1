; The Windows setup program: makensis -DVERSION=a.b.c.d [-DVERSION_TEXT=a.b.d] -DSCR=<nibblers.scr>
;   -DMAKEKIND=<nibblers-make-kind.exe> -DSOURCE=<source tree> -DFILES=<files.nsh>
;   -DOUTFILE=<setup.exe> [-DSIGN=<command>] nibblers.nsi
; (install/win32/packaging.cmake runs it). The switches and exit codes are in ShowUsage below.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel highest
ManifestDPIAware true
; A file that cannot be written ends the setup: skipping it would report a success with the file
; missing or old.
AllowSkipFiles off

; -DSIGN=<command>: each program written (the setup, the uninstaller inside it) is signed with
; "<command> <file>" (scripts/sign-windows.sh).
!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

; The version as people read it (the about box, Apps and features); VERSION keeps all four
; numbers for the version resource and for telling an upgrade from a downgrade.
!ifndef VERSION_TEXT
  !define VERSION_TEXT "${VERSION}"
!endif

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include WinMessages.nsh

!define PUBLISHER "The Nibblers project"
!define ADDRESS "https://github.com/nibblers-saver/nibblers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nibblers"
!define OWN_KEY "Software\Nibblers"
!define DESKTOP_KEY "Control Panel\Desktop"
; One setup or uninstaller at a time, across the sessions of the computer.
!define ONE_AT_A_TIME "Global\NibblersSetup"

; Exit codes (besides NSIS's 0 for done and 1 for cancelled by the user).
!define EXIT_BOTH_SCOPES 2
!define EXIT_NOT_WRITTEN 3
!define EXIT_RUNNING 4
!define EXIT_NEEDS_ADMIN 5
!define EXIT_NEWER_INSTALLED 6
!define EXIT_SETUP_RUNNING 7
!define EXIT_OTHER_INSTALL 8

; The name in the setup's own sentences ("Setup will install Nibblers in ..."): the saver's name
; "Nibblers!" would end them with two marks.
Name "Nibblers"
OutFile "${OUTFILE}"
BrandingText "Nibblers ${VERSION_TEXT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Nibblers"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Nibblers setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) The Nibblers project. Free to use, copy and share."
VIAddVersionKey /LANG=1033 "Comments" "${ADDRESS}"

!define MUI_ICON "${SOURCE}/resources/nibblers.ico"
!define MUI_UNICON "${SOURCE}/resources/nibblers.ico"
!define MUI_ABORTWARNING
; The description under the list, so that the list is wide enough for the names.
!define MUI_COMPONENTSPAGE_SMALLDESC
; The icon on a gradient (setup-side.bmp, made from resources/pictures/icon-128.png with
; ImageMagick: convert -size 164x314 gradient:'#2c5a3a-#0f2030' icon-128.png -geometry +18+36
; -composite -alpha off BMP3:setup-side.bmp).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SOURCE}/install/win32/setup-side.bmp"
!define MUI_WELCOMEPAGE_TITLE "Nibblers ${VERSION_TEXT}"
!define MUI_WELCOMEPAGE_TEXT "Nibblers is a screen saver: small creatures eat your desktop, bite by bite.$\r$\n$\r$\nThis setup installs it for everyone on this computer or for you only, adds $\"Nibblers Settings$\" and $\"Preview Nibblers$\" to the Start menu and, if you like, makes it your screen saver.$\r$\n$\r$\nAn installed Nibblers is upgraded where it is; your settings stay as they are."
; Both set by FinishPre from what was chosen.
!define MUI_FINISHPAGE_TITLE "$FinishTitle"
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_RUN_TEXT "Open the Nibblers &settings now"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenSettings
; Offered (and ticked) only where nothing else leads to the saver: FinishShow.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the &folder of nibblers.scr"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION OpenFolder

Var AllUsers          ; 1: for everyone (System32, HKLM), 0: for the current user only
Var IsAdmin
Var FolderGiven       ; 1 when /D= named the folder
Var GivenFolder
Var ScrPath           ; where nibblers.scr goes
Var InstalledAll      ; the folder of an install for everyone, "" when there is none
Var InstalledMine     ; the folder of this user's own install, "" when there is none
Var Upgrade           ; 1 when $INSTDIR is the folder of an install of the scope chosen
Var CloseRunning      ; /CLOSE
Var AllowDowngrade    ; /DOWNGRADE
Var Stage             ; how far the install got: "", files, registry, links, done
Var ScrAttempted      ; 1 once nibblers.scr is being written
Var MadeFrom          ; the folder that existed above $INSTDIR before the setup made it
Var ScopeAll          ; the scope page's controls
Var ScopeMine
Var DirectoryText
Var FinishTitle
Var FinishText
Var FinishNoWay       ; 1 when neither the Start menu nor the saver chosen leads to Nibblers

!insertmacro MUI_PAGE_WELCOME
Page custom ScopePage ScopePageLeave
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE DirectoryPre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!define MUI_DIRECTORYPAGE_TEXT_TOP "$DirectoryText"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_PRE FinishPre
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ComponentsShow
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE English

; NSIS's own words for a file that cannot be written (rare: the setup checks every folder and
; file before it writes), with what to do.
LangString ^FileError_NoIgnore ${LANG_ENGLISH} "The setup cannot write this file:$\r$\n$\r$\n$0$\r$\n$\r$\nAnother program may hold it open, or the disk may be full. Close that program (or make room) and press Retry, or press Cancel to stop: then Nibblers is not registered and your screen saver stays as it was."

; The gallery's file names, from the build (Kinds_Install, Kinds_Uninstall).
!include "${FILES}"

; ---- Shared by the setup and the uninstaller ----

; Tell CODE TEXT: the message box (none when silent), the same line on the standard output
; when there is one (a console that redirected it, a script), and the exit code.
!macro Tell CODE TEXT
  Push "${TEXT}"
  Call ${__UN}WriteOut
  MessageBox MB_ICONSTOP "${TEXT}" /SD IDOK
  SetErrorLevel ${CODE}
!macroend
; In .onInit: told, then the setup ends. In a section: told, then the install stops there.
!macro QuitWith CODE TEXT
  !insertmacro Tell ${CODE} "${TEXT}"
  Quit
!macroend
!macro AbortWith CODE TEXT
  !insertmacro Tell ${CODE} "${TEXT}"
  Abort
!macroend

!macro SharedFunctions UN
!define /redef __UN "${UN}"

; Pops a text and writes it, as UTF-8 with a line end, to the standard output if there is one.
Function ${UN}WriteOut
  Exch $0
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::GetStdHandle(i -11) p .r1'
  ${If} $1 != 0
  ${AndIf} $1 != -1
    System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w "$0$\r$\n", i -1, p 0, i 0, p 0, p 0) i .r2'
    ${If} $2 > 1
      System::Alloc $2
      Pop $3
      System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w "$0$\r$\n", i -1, p r3, i r2, p 0, p 0)'
      IntOp $2 $2 - 1
      System::Call 'kernel32::WriteFile(p r1, p r3, i r2, *i 0, p 0)'
      System::Free $3
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; One setup or uninstaller at a time: a second one says so and ends.
Function ${UN}OneAtATime
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${ONE_AT_A_TIME}") p .r1 ?e'
  Pop $0
  ${If} $0 == 183  ; ERROR_ALREADY_EXISTS
    !insertmacro QuitWith ${EXIT_SETUP_RUNNING} "The Nibblers setup or its uninstaller is running already. Finish it first, then start this one again."
  ${EndIf}
FunctionEnd

; ---- A running Nibblers of this install ----
; Windows keeps a running program's file: while the saver, its preview or its settings run, it
; can be neither replaced nor removed. The processes are found by their programs' paths: the
; saver ($ScrPath) or any program in the install's folder.

; $R4, $R3: the long forms of the saver's path and of the install's folder, as the processes
; name them.
Function ${UN}LongTargets
  Push $0
  StrCpy $R4 $ScrPath
  System::Call 'kernel32::GetLongPathNameW(w "$ScrPath", w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 > 0
    StrCpy $R4 $0
  ${EndIf}
  StrCpy $R3 $INSTDIR
  System::Call 'kernel32::GetLongPathNameW(w "$INSTDIR", w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 > 0
    StrCpy $R3 $0
  ${EndIf}
  Pop $0
FunctionEnd

; Whether process $0 runs a program of this install: $R6 is 1 or 0, $R5 its program's path.
Function ${UN}IsOurs
  Push $1
  Push $2
  StrCpy $R6 0
  StrCpy $R5 ""
  ; PROCESS_QUERY_LIMITED_INFORMATION
  System::Call 'kernel32::OpenProcess(i 0x1000, i 0, i r0) p .r1'
  ${If} $1 != 0
    System::Call 'kernel32::QueryFullProcessImageNameW(p r1, i 0, w .R5, *i ${NSIS_MAX_STRLEN}) i .r2'
    System::Call 'kernel32::CloseHandle(p r1)'
    ${If} $2 != 0
      System::Call 'kernel32::GetLongPathNameW(w R5, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
      ${If} $2 > 0
        StrCpy $R5 $1
      ${EndIf}
      StrLen $2 "$R3\"
      StrCpy $1 $R5 $2
      ${If} $R5 == $R4
      ${OrIf} $1 == "$R3\"
        StrCpy $R6 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
FunctionEnd

; Counts the running processes of this install into $R9, the first one's program in $R8; with
; $R7 = 1 it ends each of them (the last resort).
Function ${UN}ScanRunning
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $R9 0
  StrCpy $R8 ""
  System::Call 'kernel32::GetCurrentProcessId() i .r4'
  System::Call 'kernel32::CreateToolhelp32Snapshot(i 2, i 0) p .r3'  ; TH32CS_SNAPPROCESS
  ${If} $3 != -1
    ; PROCESSENTRY32W: 568 bytes in a 64-bit process; the process id at offset 8.
    System::Alloc 568
    Pop $2
    System::Call '*$2(i 568)'
    System::Call 'kernel32::Process32FirstW(p r3, p r2) i .r1'
    ${DoWhile} $1 != 0
      System::Call '*$2(i, i, i .r0)'
      ${If} $0 != $4
        Call ${UN}IsOurs
        ${If} $R6 == 1
          IntOp $R9 $R9 + 1
          ${If} $R8 == ""
            StrCpy $R8 $R5
          ${EndIf}
          ${If} $R7 == 1
            ; PROCESS_TERMINATE | SYNCHRONIZE
            System::Call 'kernel32::OpenProcess(i 0x100001, i 0, i r0) p .r1'
            ${If} $1 != 0
              System::Call 'kernel32::TerminateProcess(p r1, i 1)'
              System::Call 'kernel32::WaitForSingleObject(p r1, i 5000)'
              System::Call 'kernel32::CloseHandle(p r1)'
            ${EndIf}
          ${EndIf}
        ${EndIf}
      ${EndIf}
      System::Call 'kernel32::Process32NextW(p r3, p r2) i .r1'
    ${Loop}
    System::Free $2
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Asks every top-level window of the install's processes to close, as its close box would: the
; saver ends, the settings dialog closes as on Cancel.
Function ${UN}AskToClose
  Push $0
  Push $3
  StrCpy $3 0
  ${Do}
    System::Call 'user32::FindWindowExW(p 0, p r3, p 0, p 0) p .r3'
    ${If} $3 == 0
      ${ExitDo}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p r3, *i .r0)'
    Call ${UN}IsOurs
    ${If} $R6 == 1
      System::Call 'user32::PostMessageW(p r3, i ${WM_CLOSE}, p 0, p 0)'
    ${EndIf}
  ${Loop}
  Pop $3
  Pop $0
FunctionEnd

; Closes the running Nibblers: its windows are asked twice over five seconds, then what still
; runs is ended. $R9: how many still run after that (0 as a rule).
Function ${UN}CloseNibblers
  Push $0
  ${For} $0 1 25
    ${If} $0 == 1
    ${OrIf} $0 == 12
      Call ${UN}AskToClose
    ${EndIf}
    Sleep 200
    StrCpy $R7 0
    Call ${UN}ScanRunning
    ${If} $R9 == 0
      ${Break}
    ${EndIf}
  ${Next}
  ${If} $R9 != 0
    StrCpy $R7 1
    Call ${UN}ScanRunning
    StrCpy $R7 0
    Call ${UN}ScanRunning
  ${EndIf}
  Pop $0
FunctionEnd

; Before anything is written or removed: a running Nibblers of the install is closed (asked
; first, or /CLOSE), or the setup stops here with EXIT_RUNNING, having changed nothing.
Function ${UN}HandleRunning
  Call ${UN}LongTargets
  StrCpy $R7 0
  Call ${UN}ScanRunning
  ${If} $R9 == 0
    Return
  ${EndIf}
  ${If} $CloseRunning != 1
    ${If} ${Silent}
      !insertmacro AbortWith ${EXIT_RUNNING} "Nibblers is running: $R8. Nothing was changed. Close it (or give /CLOSE to have it closed) and run this again."
    ${EndIf}
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "Nibblers is running:$\r$\n$R8$\r$\n$\r$\n(the screen saver, its preview or its settings). It must be closed first.$\r$\n$\r$\nOK closes it and goes on. Cancel stops here and changes nothing." IDOK close_it
    !insertmacro AbortWith ${EXIT_RUNNING} "Nibblers is still running: nothing was changed."
    close_it:
  ${EndIf}
  DetailPrint "Closing the running Nibblers: $R8"
  Call ${UN}CloseNibblers
  ${If} $R9 != 0
    !insertmacro AbortWith ${EXIT_RUNNING} "Nibblers could not be closed: $R8. Nothing was changed. Close it yourself and run this again."
  ${EndIf}
FunctionEnd
!macroend

!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."
!define /redef __UN ""

; ---- The setup ----

!macro WriteUninstallEntry SIZE
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "Nibblers screen saver"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION_TEXT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" NibblersVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$ScrPath,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" URLInfoAbout "${ADDRESS}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" HelpLink "${ADDRESS}/issues"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize ${SIZE}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
  ; Where the settings dialog finds the gallery when the saver lives in System32.
  WriteRegStr SHCTX "${OWN_KEY}" InstallLocation "$INSTDIR"
!macroend

; Files first; the entry in Apps and features, the Start menu and the screen saver chosen only
; once every file is written.
Section "Nibblers screen saver" SecSaver
  SectionIn RO
  Call HandleRunning
  Push $INSTDIR
  Call FindMadeFrom
  Call CheckWritable
  ${If} $R1 != ""
    Call RemoveMadeFolders
    ${If} $R2 == folder
      !insertmacro AbortWith ${EXIT_NOT_WRITTEN} "The setup cannot write into the folder $R1: you may not write there, or it cannot be made. Nothing was installed. Run the setup again and choose a folder of your own, or run it as an administrator."
    ${EndIf}
    !insertmacro AbortWith ${EXIT_NOT_WRITTEN} "The setup cannot replace $R1: another program holds it open, or it is read-only. Nothing was installed. Close that program and run the setup again."
  ${EndIf}

  ; From here on, a file that cannot be written stops the setup (AllowSkipFiles off) with this.
  SetErrorLevel ${EXIT_NOT_WRITTEN}
  StrCpy $Stage files
  SetOutPath "$INSTDIR"
  File "/oname=read-me.txt" "${SOURCE}/install/win32/read-me.txt"
  File "${MAKEKIND}"
  SetOutPath "$INSTDIR\kinds"
  !insertmacro Kinds_Install
  StrCpy $ScrAttempted 1
  ${If} $AllUsers == 1
    SetOutPath "$SYSDIR"
  ${Else}
    SetOutPath "$INSTDIR"
  ${EndIf}
  File "/oname=nibblers.scr" "${SCR}"
  SetOutPath "$INSTDIR"
  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro AbortWith ${EXIT_NOT_WRITTEN} "The setup cannot write $INSTDIR\uninstall.exe. Nibblers is not registered."
  ${EndIf}

  StrCpy $Stage registry
  ${GetSize} "$INSTDIR" "/S=0K" $5 $1 $2
  ${If} $AllUsers == 1
    ${GetSize} "$SYSDIR" "/M=nibblers.scr /S=0K /G=0" $1 $2 $3
    IntOp $5 $5 + $1
  ${EndIf}
  ClearErrors
  !insertmacro WriteUninstallEntry $5
  ${If} ${Errors}
    !insertmacro AbortWith ${EXIT_NOT_WRITTEN} "The setup cannot write Nibblers' entry in Apps and features (the registry)."
  ${EndIf}
  StrCpy $Stage links
SectionEnd

Section "Start-menu entries" SecMenu
  ClearErrors
  CreateDirectory "$SMPROGRAMS\Nibblers"
  CreateShortcut "$SMPROGRAMS\Nibblers\Nibblers Settings.lnk" "$ScrPath" "/c" "$ScrPath" 0
  CreateShortcut "$SMPROGRAMS\Nibblers\Preview Nibblers.lnk" "$ScrPath" "/s" "$ScrPath" 0
  CreateShortcut "$SMPROGRAMS\Nibblers\Uninstall Nibblers.lnk" "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro AbortWith ${EXIT_NOT_WRITTEN} "The setup cannot make the Start-menu entries in $SMPROGRAMS\Nibblers. Nibblers is installed in $INSTDIR; uninstall it from Apps and features, or run the setup again."
  ${EndIf}
SectionEnd

; Entries of an earlier install, unticked this time: gone.
Section "-Start-menu entries unticked"
  ${IfNot} ${SectionIsSelected} ${SecMenu}
    Delete "$SMPROGRAMS\Nibblers\Nibblers Settings.lnk"
    Delete "$SMPROGRAMS\Nibblers\Preview Nibblers.lnk"
    Delete "$SMPROGRAMS\Nibblers\Uninstall Nibblers.lnk"
    RMDir "$SMPROGRAMS\Nibblers"
  ${EndIf}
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

Section "-Done"
  StrCpy $Stage done
SectionEnd


; Folder helpers. FolderCheck pops a folder, makes it if need be and writes a file into it
; once: $R1 is "" when it can be written, else the folder.
Function FolderCheck
  Exch $0
  Push $1
  StrCpy $R1 ""
  ClearErrors
  CreateDirectory "$0"
  FileOpen $1 "$0\nibblers-setup.tmp" w
  ${If} ${Errors}
    StrCpy $R1 $0
  ${Else}
    FileClose $1
    Delete "$0\nibblers-setup.tmp"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Pops a folder: $MadeFrom becomes the nearest folder above it (or itself) that exists.
Function FindMadeFrom
  Exch $0
  StrCpy $MadeFrom $0
  ${DoUntil} ${FileExists} "$MadeFrom\*.*"
    ${GetParent} $MadeFrom $MadeFrom
    ${If} $MadeFrom == ""
      ${ExitDo}
    ${EndIf}
  ${Loop}
  Pop $0
FunctionEnd

; Removes $INSTDIR and the folders above it up to $MadeFrom, each only when empty.
Function RemoveMadeFolders
  Push $0
  StrCpy $0 $INSTDIR
  ${DoWhile} $0 != $MadeFrom
    ${If} $0 == ""
      ${ExitDo}
    ${EndIf}
    RMDir "$0"
    ${GetParent} $0 $0
  ${Loop}
  Pop $0
FunctionEnd

; Whether everything the setup writes can be written: each folder (made if need be and written
; once) and each file already there (opened for writing: a program holding it, or a read-only
; file, would stop the copy halfway). $R1: the first that cannot, "" when all can; $R2: "folder"
; or "file".
Function CheckWritable
  StrCpy $R2 folder
  Push "$INSTDIR"
  Call FolderCheck
  ${If} $R1 == ""
    Push "$INSTDIR\kinds"
    Call FolderCheck
  ${EndIf}
  ${If} $R1 == ""
  ${AndIf} $AllUsers == 1
    Push "$SYSDIR"
    Call FolderCheck
  ${EndIf}
  ${If} $R1 != ""
    Return
  ${EndIf}
  StrCpy $R2 file
  Push $0
  Push $1
  ${ForEach} $0 1 4 + 1
    ${Select} $0
      ${Case} 1
        StrCpy $1 $ScrPath
      ${Case} 2
        StrCpy $1 "$INSTDIR\uninstall.exe"
      ${Case} 3
        StrCpy $1 "$INSTDIR\nibblers-make-kind.exe"
      ${Case} 4
        StrCpy $1 "$INSTDIR\read-me.txt"
    ${EndSelect}
    ${If} ${FileExists} "$1"
      ClearErrors
      FileOpen $R0 "$1" a
      ${If} ${Errors}
        StrCpy $R1 $1
        ${Break}
      ${EndIf}
      FileClose $R0
    ${EndIf}
  ${Next}
  Pop $1
  Pop $0
FunctionEnd

; The folder of a scope: where its install lives (then it is upgraded there), else the folder
; of /D=, else the default.
Function UseScope
  ${If} $AllUsers == 1
    SetShellVarContext all
    StrCpy $ScrPath "$SYSDIR\nibblers.scr"
    StrCpy $INSTDIR $InstalledAll
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR $InstalledMine
  ${EndIf}
  StrCpy $Upgrade 0
  ${If} $INSTDIR != ""
    StrCpy $Upgrade 1
  ${ElseIf} $FolderGiven == 1
    StrCpy $INSTDIR $GivenFolder
  ${ElseIf} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\Nibblers"
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Nibblers"
  ${EndIf}
  ${If} $AllUsers == 1
    StrCpy $DirectoryText "The gallery of nibbler kinds, the kind maker and the uninstaller go into this folder; the screen saver itself goes into the Windows System32 folder, where every user's screen-saver list finds it."
  ${Else}
    StrCpy $ScrPath "$INSTDIR\nibblers.scr"
    StrCpy $DirectoryText "Nibblers goes into this folder: the screen saver, its gallery of nibbler kinds, the kind maker and the uninstaller."
  ${EndIf}

  ; An upgrade keeps what the install had: its Start-menu entries, and Nibblers as the screen
  ; saver only while it still is the one chosen.
  ${If} $Upgrade == 1
    ${If} ${FileExists} "$SMPROGRAMS\Nibblers\Nibblers Settings.lnk"
      !insertmacro SelectSection ${SecMenu}
    ${Else}
      !insertmacro UnselectSection ${SecMenu}
    ${EndIf}
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
    GetFullPathName /SHORT $1 "$ScrPath"
    ${If} $0 == $ScrPath
    ${OrIf} $0 == $1
      !insertmacro SelectSection ${SecUse}
    ${Else}
      !insertmacro UnselectSection ${SecUse}
    ${EndIf}
  ${Else}
    !insertmacro SelectSection ${SecMenu}
    !insertmacro SelectSection ${SecUse}
  ${EndIf}
FunctionEnd

; A newer version installed in the scope chosen is replaced only when asked (/DOWNGRADE, or Yes).
Function CheckInstalledVersion
  ${If} $Upgrade != 1
    Return
  ${EndIf}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" NibblersVersion
  ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" DisplayVersion
  ${If} $0 == ""
    StrCpy $0 $1  ; earlier setups gave all four numbers there
  ${EndIf}
  ${VersionCompare} "$0" "${VERSION}" $2
  ${If} $2 == 1
  ${AndIf} $AllowDowngrade != 1
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "A newer Nibblers, version $1, is installed in $INSTDIR.$\r$\n$\r$\nReplace it with this older version, ${VERSION_TEXT}?" /SD IDNO IDYES keep_going
    !insertmacro QuitWith ${EXIT_NEWER_INSTALLED} "Nibblers $1, newer than this setup's ${VERSION_TEXT}, is installed in $INSTDIR: it stays. (/DOWNGRADE replaces it.)"
    keep_going:
  ${EndIf}
FunctionEnd

; /?: the switches and exit codes, on the standard output when there is one (a console that
; redirected it, a script), else in a message box. Each piece stays within NSIS's string length.
Function ShowUsage
  StrCpy $0 "Nibblers ${VERSION_TEXT} setup: $EXEFILE [/S] [/ALLUSERS | /CURRENTUSER] [/CLOSE] [/DOWNGRADE] [/D=folder]$\r$\n$\t\
/S$\tsilent: no pages, no questions$\r$\n$\t\
/ALLUSERS$\tfor everyone on this computer (needs an administrator)$\r$\n$\t\
/CURRENTUSER$\tfor you only$\r$\n$\t\
/CLOSE$\tcloses a running Nibblers of the install instead of stopping$\r$\n$\t\
/DOWNGRADE$\treplaces a newer installed version$\r$\n$\t\
/D=folder$\tthe folder of a new install; last, unquoted, even with spaces$\r$\n$\t\
/?$\tthis text$\r$\n\
An installed Nibblers is upgraded where it is, for whom it is.$\r$\n"
  StrCpy $1 "Exit codes:$\r$\n$\t\
0$\tinstalled$\r$\n$\t\
1$\tcancelled$\r$\n$\t\
2$\t/ALLUSERS and /CURRENTUSER together$\r$\n$\t\
3$\ta file or registry value could not be written$\r$\n$\t\
4$\tNibblers runs from the install (silent, without /CLOSE), or could not be closed$\r$\n$\t\
5$\tinstalling for everyone needs an administrator$\r$\n$\t\
6$\ta newer version is installed (silent, without /DOWNGRADE)$\r$\n$\t\
7$\tthe setup or the uninstaller of Nibblers runs already$\r$\n$\t\
8$\tNibblers is installed for others, or elsewhere, than asked: uninstall it first$\r$\n\
uninstall.exe [/S] [/REMOVESETTINGS] [/CLOSE]: the same codes (3: a file could not be removed); with _?=<its folder> it waits and gives its exit code."
  System::Call 'kernel32::GetStdHandle(i -11) p .r2'
  ${If} $2 == 0
  ${OrIf} $2 == -1
    MessageBox MB_OK "$0$\r$\n$1"
  ${Else}
    Push $0
    Call WriteOut
    Push $1
    Call WriteOut
  ${EndIf}
FunctionEnd

; NSIS drops a /D= folder it cannot use (a file stands on its way): installing into the default
; folder instead would be a success at a place nobody asked for.
Function RefuseUnusableFolder
  ; $CMDLINE ends before /D=: the process's own command line still holds it.
  System::Call 'kernel32::GetCommandLineW() w .r0'
  StrLen $1 $0
  StrCpy $2 0
  ${DoWhile} $2 < $1
    StrCpy $3 $0 4 $2
    ${If} $3 == " /D="
      IntOp $2 $2 + 4
      StrCpy $3 $0 "" $2
      !insertmacro QuitWith ${EXIT_NOT_WRITTEN} "The setup cannot install into $3: a file stands where a folder would be. Nothing was installed. Choose another folder."
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
FunctionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/?" $R1
  ${IfNot} ${Errors}
    Call ShowUsage
    SetErrorLevel 0
    Quit
  ${EndIf}
  Call OneAtATime

  StrCpy $FolderGiven 0
  ${If} $INSTDIR != ""
    StrCpy $FolderGiven 1
    StrCpy $GivenFolder $INSTDIR
  ${Else}
    Call RefuseUnusableFolder
  ${EndIf}
  UserInfo::GetAccountType
  Pop $0
  StrCpy $IsAdmin 0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}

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
  StrCpy $CloseRunning 0
  ClearErrors
  ${GetOptions} $R0 "/CLOSE" $R1
  ${IfNot} ${Errors}
    StrCpy $CloseRunning 1
  ${EndIf}
  StrCpy $AllowDowngrade 0
  ClearErrors
  ${GetOptions} $R0 "/DOWNGRADE" $R1
  ${IfNot} ${Errors}
    StrCpy $AllowDowngrade 1
  ${EndIf}
  ${If} $1 == 1
  ${AndIf} $2 == 1
    ; A scripting error: refused rather than guessed.
    !insertmacro QuitWith ${EXIT_BOTH_SCOPES} "Choose /ALLUSERS or /CURRENTUSER, not both."
  ${EndIf}

  ; One install per computer: an install found in either scope is the one upgraded.
  ReadRegStr $InstalledAll HKLM "${UNINSTALL_KEY}" InstallLocation
  ReadRegStr $InstalledMine HKCU "${UNINSTALL_KEY}" InstallLocation
  ${If} $1 == 1
    ${If} $InstalledAll == ""
    ${AndIf} $InstalledMine != ""
      !insertmacro QuitWith ${EXIT_OTHER_INSTALL} "Nibblers is installed for you only, in $InstalledMine. To install it for everyone, uninstall that one first."
    ${EndIf}
    StrCpy $AllUsers 1
  ${ElseIf} $2 == 1
    ${If} $InstalledMine == ""
    ${AndIf} $InstalledAll != ""
      !insertmacro QuitWith ${EXIT_OTHER_INSTALL} "Nibblers is installed for everyone, in $InstalledAll. To install it for you only, uninstall that one first."
    ${EndIf}
    StrCpy $AllUsers 0
  ${ElseIf} $InstalledAll != ""
  ${AndIf} $InstalledMine != ""
    StrCpy $AllUsers $IsAdmin
  ${ElseIf} $InstalledAll != ""
    StrCpy $AllUsers 1
  ${ElseIf} $InstalledMine != ""
    StrCpy $AllUsers 0
  ${Else}
    StrCpy $AllUsers $IsAdmin
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $IsAdmin != 1
    ${If} $InstalledAll != ""
      !insertmacro QuitWith ${EXIT_NEEDS_ADMIN} "Nibblers is installed for everyone on this computer: upgrading it needs an administrator. Run the setup as one."
    ${EndIf}
    !insertmacro QuitWith ${EXIT_NEEDS_ADMIN} "Installing Nibblers for everyone needs an administrator. Run the setup as one, or install it for yourself only (/CURRENTUSER)."
  ${EndIf}
  Call UseScope
  ${If} $Upgrade == 1
  ${AndIf} $FolderGiven == 1
  ${AndIf} $GivenFolder != $INSTDIR
    !insertmacro QuitWith ${EXIT_OTHER_INSTALL} "Nibblers is installed in $INSTDIR, not in $GivenFolder. To install it elsewhere, uninstall it first."
  ${EndIf}
  Call CheckInstalledVersion
FunctionEnd

Function OpenSettings
  Exec '"$ScrPath" /c'
FunctionEnd

Function OpenFolder
  ExecShell "open" "$INSTDIR"
FunctionEnd

Function ScopePage
  ${If} $Upgrade == 1
    !insertmacro MUI_HEADER_TEXT "Who uses Nibblers" "Nibblers is installed: this setup upgrades it where it is."
  ${Else}
    !insertmacro MUI_HEADER_TEXT "Who uses Nibblers" "Install Nibblers for everyone on this computer or for you only."
  ${EndIf}
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 12u "&Anyone who uses this computer (needs an administrator)"
  Pop $ScopeAll
  ${NSD_CreateLabel} 12u 13u -12u 18u "The screen saver goes into the Windows System32 folder, where every user's screen-saver list finds it; its gallery of kinds goes into Program Files."
  Pop $0
  ${NSD_CreateRadioButton} 0 35u 100% 12u "Only for &me"
  Pop $ScopeMine
  ${NSD_CreateLabel} 12u 48u -12u 44u "Everything goes into a folder of your own (AppData\Local\Programs\Nibblers); no administrator is needed. Windows lists only the screen savers in its own folders, so Nibblers is not in that list: $\"Use Nibblers as my screen saver$\" (next page) makes it your screen saver. To choose it again later, right-click nibblers.scr in that folder and choose Install."
  Pop $0
  ; Only the scopes that can be chosen: with an install found, those that have one.
  ${If} $IsAdmin != 1
    EnableWindow $ScopeAll 0
  ${ElseIf} $InstalledMine != ""
  ${AndIf} $InstalledAll == ""
    EnableWindow $ScopeAll 0
  ${EndIf}
  ${If} $InstalledAll != ""
  ${AndIf} $InstalledMine == ""
    EnableWindow $ScopeMine 0
  ${EndIf}
  ${If} $InstalledAll != ""
  ${OrIf} $InstalledMine != ""
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" DisplayVersion
    ${If} $InstalledAll != ""
    ${AndIf} $InstalledMine != ""
      StrCpy $0 "Nibblers is installed twice: for everyone in $InstalledAll, and for you in $InstalledMine. Choose the one to upgrade; uninstall the other from Apps and features."
    ${ElseIf} $AllUsers == 1
      StrCpy $0 "Nibblers $1 is installed for everyone, in $INSTDIR. This setup upgrades it there and keeps your settings. To install it for you only, or elsewhere, uninstall it first."
    ${Else}
      StrCpy $0 "Nibblers $1 is installed for you only, in $INSTDIR. This setup upgrades it there and keeps your settings. To install it for everyone, or elsewhere, uninstall it first."
    ${EndIf}
    ${NSD_CreateLabel} 0 98u 100% 36u "$0"
    Pop $0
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
  StrCpy $1 $AllUsers
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  ${If} $1 != $AllUsers
    Call UseScope
    Call CheckInstalledVersion
  ${EndIf}
FunctionEnd

; An upgrade stays in its folder: no folder to choose.
Function DirectoryPre
  ${If} $Upgrade == 1
    Abort
  ${EndIf}
FunctionEnd

; A folder that cannot be written is refused here, where another can be chosen. What the check
; made is removed again: the install makes it.
Function DirectoryLeave
  Push $INSTDIR
  Call FindMadeFrom
  Push $INSTDIR
  Call FolderCheck
  Call RemoveMadeFolders
  ${If} $R1 != ""
    MessageBox MB_ICONEXCLAMATION "The setup cannot write into this folder:$\r$\n$\r$\n$R1$\r$\n$\r$\nYou may not write there, or it cannot be made. Choose another folder, such as one in your own user folder."
    Abort
  ${EndIf}
FunctionEnd


Function .onInstSuccess
  SetErrorLevel 0
FunctionEnd

; A new install stopped while its files were written leaves none of them: the files of this
; setup, the folders it made. An upgrade keeps its install, which its entry still names.
Function .onInstFailed
  ${If} $Stage != files
  ${OrIf} $Upgrade == 1
    Return
  ${EndIf}
  ${If} $ScrAttempted == 1
    Delete "$ScrPath"
  ${EndIf}
  !insertmacro Kinds_Uninstall
  RMDir "$INSTDIR\kinds"
  Delete "$INSTDIR\read-me.txt"
  Delete "$INSTDIR\nibblers-make-kind.exe"
  Delete "$INSTDIR\uninstall.exe"
  Call RemoveMadeFolders
FunctionEnd

; The finish page says what the choices made: where the settings are, and, when neither the
; Start menu nor the screen saver chosen leads there, it offers the settings and the folder.
Function FinishPre
  StrCpy $FinishNoWay 0
  ${If} $Upgrade == 1
    StrCpy $FinishTitle "Nibblers is upgraded"
  ${Else}
    StrCpy $FinishTitle "Nibblers is installed"
  ${EndIf}
  ${If} $AllUsers == 1
    StrCpy $0 "Windows' screen-saver settings list it as $\"Nibblers!$\"; its Settings button there opens Nibblers' settings."
  ${Else}
    StrCpy $0 "Its settings: right-click nibblers.scr in $INSTDIR and choose Configure."
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecUse}
    StrCpy $1 "Nibblers is your screen saver now.$\r$\n$\r$\n"
  ${Else}
    StrCpy $1 ""
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecMenu}
    StrCpy $FinishText "$1Its settings are in the Start menu: Nibblers Settings. $\"Preview Nibblers$\" there shows it at once."
  ${ElseIf} ${SectionIsSelected} ${SecUse}
  ${OrIf} $AllUsers == 1
    StrCpy $FinishText "$1$0"
  ${Else}
    StrCpy $FinishNoWay 1
    StrCpy $FinishText "Nibblers is in $INSTDIR. It is neither in the Start menu nor your screen saver: to make it your screen saver, right-click nibblers.scr there and choose Install; for its settings, choose Configure."
  ${EndIf}
FunctionEnd

Function FinishShow
  ${If} $FinishNoWay == 1
    ${NSD_Check} $mui.FinishPage.ShowReadme
  ${Else}
    ShowWindow $mui.FinishPage.ShowReadme ${SW_HIDE}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecSaver} "The screen saver, its gallery of nibbler kinds, the kind maker, the read-me and the uninstaller."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMenu} "Nibblers Settings, Preview Nibblers and Uninstall Nibblers in the Start menu."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUse} "Makes Nibblers your screen saver now. Uninstalling it gives back the one you have now."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; ---- The uninstaller ----
!define /redef __UN "un."

Var OtherScr   ; the saver of an install in the other scope, which stays

Section "un.Nibblers screen saver" UnSecSaver
  SectionIn RO
  Call un.HandleRunning
  ; Windows may name the saver by its short (8.3) name: either form is ours. Read while it exists.
  GetFullPathName /SHORT $4 "$ScrPath"
  ; The saver first: when it cannot be removed, nothing else is, and the install stays whole.
  ClearErrors
  Delete "$ScrPath"
  ${If} ${FileExists} "$ScrPath"
    !insertmacro AbortWith ${EXIT_NOT_WRITTEN} "The uninstaller cannot remove $ScrPath: another program holds it open. Nothing was removed. Close that program and uninstall again."
  ${EndIf}

  ; An install in the other scope stays, and with it what it kept: Nibblers stays the screen
  ; saver, from that install, and the previous choice is given back only by the last one.
  StrCpy $OtherScr ""
  ${If} $AllUsers == 1
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 != ""
      StrCpy $OtherScr "$0\nibblers.scr"
    ${EndIf}
  ${Else}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 != ""
      StrCpy $OtherScr "$SYSDIR\nibblers.scr"
    ${EndIf}
  ${EndIf}

  ; Give back the screen saver chosen before, unless the user has chosen another since.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
  ReadRegStr $3 HKCU "${OWN_KEY}" PreviousKept
  ${If} $0 == $4
  ${AndIf} $4 != ""
    StrCpy $0 $ScrPath
  ${EndIf}
  ${If} $0 == $ScrPath
    ${If} $OtherScr != ""
      WriteRegStr HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE $OtherScr
    ${ElseIf} $3 == "1"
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
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" SCRNSAVE.EXE
    ${EndIf}
  ${EndIf}
  ${If} $3 == "1"
  ${AndIf} $OtherScr == ""
    ; The kept choice belongs to the installs: gone with the last.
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

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecSaver} "The screen saver, its gallery, the kind maker and the Start-menu entries; the screen saver you had before comes back."
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecSettings} "Your settings (AppData\Roaming\Nibblers\nibblersConfig.cfg). Left unticked, they wait for a later install."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

; NSIS's "Space required" figure means nothing to an uninstall (it said 0.0 KB): not shown.
Function un.ComponentsShow
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1023
  ShowWindow $0 ${SW_HIDE}
FunctionEnd

Function un.onInit
  Call un.OneAtATime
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
      !insertmacro QuitWith ${EXIT_NEEDS_ADMIN} "Nibblers was installed for everyone: removing it needs an administrator."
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
  StrCpy $CloseRunning 0
  ClearErrors
  ${GetOptions} $R0 "/CLOSE" $R1
  ${IfNot} ${Errors}
    StrCpy $CloseRunning 1
  ${EndIf}
FunctionEnd
