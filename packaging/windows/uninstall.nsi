; The uninstaller of Velmoric: uninstall.exe in the program folder, which
; the uninstall entry's UninstallString and QuietUninstallString start.
;
; An NSIS uninstaller copies itself to a temporary folder, starts the copy
; and ends at once, before any of its script has run, so that the copy can
; delete it: whoever started it (the list of installed apps, a deployment
; tool, an IT person's script) sees exit code 0 whatever the copy then does,
; even when it finds Velmoric running and changes nothing. So uninstall.exe
; is an NSIS program of the installer kind, whose script runs in the process
; that its caller started, and the uninstaller proper is this script's
; uninstall part. uninstall.exe
;   1. looks for a running Velmoric, and asks for it to be closed (with /S it
;      ends at once with EXIT_RUNNING);
;   2. writes the uninstaller into a temporary folder, starts it there with
;      _?= naming the program folder (and /S when it was given /S) and waits
;      for it;
;   3. ends with the uninstaller's exit code: 0 when Velmoric was
;      uninstalled, EXIT_RUNNING when it was running, 1 when the user
;      cancelled. After an uninstall it first starts the uninstaller once
;      more (/finish), which removes uninstall.exe as soon as it has ended,
;      then the program folder and the folders the setup made for it, each
;      only when it is empty.
; The uninstaller is left in the temporary folder, as NSIS's own copy is.
;
; Built before the setup program, which installs it (velmoric.nsi); the
; definitions are those of common.nsh.

!include "common.nsh"

!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

!define MUI_PAGE_HEADER_SUBTEXT "Velmoric をこのコンピューターから削除します。"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "作業フォルダー「ドキュメント\Velmoric」のテンプレートと図面は削除しません。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro JAPANESE_AS_WINDOWS_WRITES_IT
!insertmacro VERSION_RESOURCE "${PRODUCT} ${VERSION} アンインストール"

; uninstall.exe's own message boxes are the uninstaller's, by their title too.
Caption "$(^UninstallCaption)"
!insertmacro CLOSE_VELMORIC_FIRST "" "アンインストール"
!insertmacro CLOSE_VELMORIC_FIRST "un." "アンインストール"

; uninstall.exe: everything happens before a window would be shown.
Function .onInit
  Call CloseVelmoricFirst

  ; How many folders above the program folder the setup made for it.
  ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "${CREATED_FOLDER}"
  StrCpy $1 0
  StrCpy $3 $EXEDIR
  ${DoUntil} $2 == ""
    ${If} $3 == $2
      ${ExitDo}
    ${EndIf}
    ${GetParent} $3 $3
    ${If} $3 == ""
      ; The entry names no folder of this one's.
      StrCpy $1 0
      ${ExitDo}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}

  ; Explorer starts a program in its own folder. The uninstaller's folder
  ; becomes the working folder of this program and of the uninstaller (Exec's
  ; is $OUTDIR), so that none of them stands in the program folder when it
  ; is to be removed.
  InitPluginsDir
  SetOutPath $PLUGINSDIR
  StrCpy $4 "$PLUGINSDIR\uninstall.exe"
  ClearErrors
  WriteUninstaller $4
  ${IfNot} ${Errors}
    ${If} ${Silent}
      ExecWait '"$4" /S _?=$EXEDIR' $0
    ${Else}
      ExecWait '"$4" _?=$EXEDIR' $0
    ${EndIf}
  ${EndIf}
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "アンインストーラーを一時フォルダー「$PLUGINSDIR」に書き込めないか、起動できません。" /SD IDOK
    StrCpy $0 2
  ${ElseIf} $0 = 0
    Exec '"$4" /S /finish=$1 _?=$EXEDIR'
  ${EndIf}
  SetErrorLevel $0
  Quit
FunctionEnd

; Never reached: .onInit always ends the program.
Section
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/finish=" $1
  ${IfNot} ${Errors}
    Call un.RemoveProgramFolder
    Quit
  ${EndIf}
  Call un.CloseVelmoricFirst
FunctionEnd

; Removes what the setup put in place, and nothing the user made: the working
; folder keeps its template and drawings. uninstall.exe, which waits for this
; to end, and the program folder go afterwards (un.RemoveProgramFolder).
Section "Uninstall"
  ; Velmoric may have been started while the pages were shown.
  Call un.CloseVelmoricFirst
  ; The programs first: if one cannot be removed, nothing else has been.
  ; velmoric-batch.exe holds no mutex, and goes first, so that a list still
  ; being drawn stops the uninstall before anything is gone.
  ClearErrors
  Delete "$INSTDIR\velmoric-batch.exe"
  ${If} ${Errors}
    SetErrorLevel ${EXIT_RUNNING}
    Abort "velmoric-batch.exe を削除できません。velmoric-batch を終了してから、もう一度アンインストールしてください。"
  ${EndIf}
  ClearErrors
  Delete "$INSTDIR\velmoric.exe"
  ${If} ${Errors}
    SetErrorLevel ${EXIT_RUNNING}
    Abort "velmoric.exe を削除できません。Velmoric を終了してから、もう一度アンインストールしてください。"
  ${EndIf}
  Delete "$INSTDIR\notices.txt"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; /finish=N: removes uninstall.exe as soon as the uninstall.exe that started
; this has ended (within half a minute), then the program folder and up to N
; folders above it, each only when it is empty, so that a folder holding
; anything of the user's stays.
Function un.RemoveProgramFolder
  StrCpy $2 0
  ${Do}
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
      ${ExitDo}
    ${EndIf}
    IntOp $2 $2 + 1
    ${If} $2 > 300
      Return
    ${EndIf}
    Sleep 100
  ${Loop}
  StrCpy $3 $INSTDIR
  ${Do}
    ClearErrors
    RMDir $3
    ${If} ${Errors}
    ${OrIf} $1 < 1
      ${ExitDo}
    ${EndIf}
    ${GetParent} $3 $3
    IntOp $1 $1 - 1
  ${Loop}
FunctionEnd
