; The setup program of Velmoric for 64-bit Windows.
;
; It installs for the user who runs it, without administrator rights, into
; that user's local programs folder, and gives the program a working folder
; in Documents: the program looks for its template PreData.txt in the folder
; it is started in, and the Start-menu shortcut starts it there.
;
; scripts/package-windows builds it with makensis -INPUTCHARSET UTF8, after
; the uninstaller (uninstall.nsi), with the definitions of common.nsh and
;   STAGE       the folder holding the stripped velmoric.exe, PreData.txt,
;               notices.txt and uninstall.exe

!ifndef STAGE
  !error "STAGE must be defined"
!endif

!include "common.nsh"

InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ABORTWARNING

; The pages say where the template is and that the user's own files stay.
!define MUI_WELCOMEPAGE_TEXT "セットアップは、Velmoric ${VERSION} をインストールします。$\r$\n$\r$\n\
Velmoric は、スクリューコンベヤの羽根の展開図を DXF ファイルで描くツールです。$\r$\n$\r$\n\
このユーザーだけにインストールするので、管理者の権限は要りません。\
作業フォルダー「ドキュメント\Velmoric」を作り、図面のテンプレート PreData.txt を置きます。\
すでにあるテンプレートは置き換えません。$\r$\n$\r$\n\
「次へ」をクリックして続けてください。"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_SUBTEXT "Velmoric をインストールするフォルダーを選択してください。"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Velmoric をインストールしました。$\r$\n$\r$\n\
スタート メニューの「Velmoric」から起動すると、作業フォルダー「ドキュメント\Velmoric」で開きます。\
テンプレート PreData.txt はこのフォルダーから読み込まれます。$\r$\n$\r$\n\
「完了」をクリックしてセットアップを閉じてください。"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
; In Windows' word for "computer" (common.nsh).
!define MUI_FINISHPAGE_TEXT_REBOOT "Velmoric のインストールを完了するには、このコンピューターを再起動する必要があります。今すぐ再起動しますか？"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro JAPANESE_AS_WINDOWS_WRITES_IT
!insertmacro VERSION_RESOURCE "${PRODUCT} ${VERSION} セットアップ"

!insertmacro CLOSE_VELMORIC_FIRST "" "セットアップ"

Function .onInit
  Call CloseVelmoricFirst
FunctionEnd

; The outermost folder of the program folder that is not there yet, which
; the setup makes; empty when the program folder is there.
Var CreatedFolder
Function FindFolderToCreate
  StrCpy $CreatedFolder ""
  StrCpy $0 $INSTDIR
  ${DoUntil} $0 == ""
    ${If} ${FileExists} "$0\*.*"
      ${ExitDo}
    ${EndIf}
    StrCpy $CreatedFolder $0
    ${GetParent} $0 $0
  ${Loop}
FunctionEnd

Section
  ; Velmoric may have been started while the pages were shown.
  Call CloseVelmoricFirst
  Call FindFolderToCreate
  ; The program first: if it cannot be written, nothing else has changed.
  SetOutPath "$INSTDIR"
  File "${STAGE}/velmoric.exe"
  File "${STAGE}/velmoric-batch.exe"
  ; The licences of the compiler's parts that the programs hold.
  File "${STAGE}/notices.txt"
  File "${STAGE}/uninstall.exe"

  ; The sample template goes into the working folder only when there is
  ; none: a shop's own template survives a reinstall or an update.
  SetOutPath "${WORK_DIR}"
  SetOverwrite off
  File "${STAGE}/PreData.txt"
  SetOverwrite on

  ; The shortcut's working folder (Start in) is $OUTDIR, the working folder.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\velmoric.exe" "" "$INSTDIR\velmoric.exe" 0 \
      SW_SHOWNORMAL "" "スクリューコンベヤの羽根の展開図を DXF で描きます"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmoric.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; An update into the same folder keeps what the first install made.
  ${If} $CreatedFolder != ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "${CREATED_FOLDER}" "$CreatedFolder"
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; "Start Velmoric" on the last page: in the working folder, like the shortcut.
Function StartProgram
  SetOutPath "${WORK_DIR}"
  Exec '"$INSTDIR\velmoric.exe"'
FunctionEnd
