; The setup program of Velmoric for 64-bit Windows.
;
; It installs for the user who runs it, without administrator rights, into
; that user's local programs folder, and gives the program a working folder
; in Documents: the program looks for its template PreData.txt in the folder
; it is started in, and the Start-menu shortcut starts it there.
;
; scripts/package-windows builds it with makensis -INPUTCHARSET UTF8 and these
; definitions:
;   VERSION     the program's version (1.2.3)
;   VI_VERSION  the same in four parts for the version resource (1.2.3.0)
;   STAGE       the folder holding the stripped velmoric.exe and PreData.txt
;   ICON        the program's icon (.ico)
;   OUTFILE     the setup program to write
;
; and, to sign the uninstaller and the setup program:
;   SIGN          a command that signs the file it is given in place
; or, for the test that reads the setup's texts:
;   UNCOMPRESSED  stores everything as it is

!ifndef VERSION | VI_VERSION | STAGE | ICON | OUTFILE
  !error "VERSION, VI_VERSION, STAGE, ICON and OUTFILE must be defined"
!endif

Unicode true
Target amd64-unicode
!ifdef UNCOMPRESSED
  SetCompress off
!else
  SetCompressor /SOLID lzma
!endif
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Velmoric"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The working folder: where the template lives, the shortcut starts the
; program and, unless the user chooses another folder, the drawings go.
!define WORK_DIR "$DOCUMENTS\${PRODUCT}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The named mutex that velmoric.exe holds while it runs (app/win_main.cpp).
!define RUNNING_MUTEX "Velmoric.Running"
; The exit code of a setup or uninstall that stopped because Velmoric was
; running (NSIS's own for "aborted by the script").
!define EXIT_RUNNING 2

!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

; The pages say where the template is and that the user's own files stay.
!define MUI_WELCOMEPAGE_TEXT "セットアップは、Velmoric ${VERSION} をインストールします。$\r$\n$\r$\n\
Velmoric は、スクリューコンベヤの羽根の展開図を DXF ファイルで描くツールです。$\r$\n$\r$\n\
このユーザーだけにインストールするので、管理者の権限は要りません。\
作業フォルダー「ドキュメント\Velmoric」を作り、図面のテンプレート PreData.txt を置きます。\
すでにあるテンプレートは置き換えません。$\r$\n$\r$\n\
「次へ」をクリックして続けてください。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Velmoric をインストールしました。$\r$\n$\r$\n\
スタート メニューの「Velmoric」から起動すると、作業フォルダー「ドキュメント\Velmoric」で開きます。\
テンプレート PreData.txt はこのフォルダーから読み込まれます。$\r$\n$\r$\n\
「完了」をクリックしてセットアップを閉じてください。"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
; NSIS's Japanese texts say コンピュータ; Windows says コンピューター, and so do
; all of the setup's texts.
!define MUI_FINISHPAGE_TEXT_REBOOT "Velmoric のインストールを完了するには、このコンピューターを再起動する必要があります。今すぐ再起動しますか？"
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_HEADER_SUBTEXT "Velmoric をこのコンピューターから削除します。"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "作業フォルダー「ドキュメント\Velmoric」のテンプレートと図面は削除しません。"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

VIProductVersion "${VI_VERSION}"
VIFileVersion "${VI_VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${PRODUCT} ${VERSION} セットアップ"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "${PRODUCT}"

; A running velmoric.exe cannot be replaced or removed. The setup program
; and the uninstaller look for it before they show a page and again before
; they change anything, and ask for it to be closed: 再試行 looks again,
; キャンセル ends them with nothing changed. Silent (/S), they end at once
; with EXIT_RUNNING.
!macro CLOSE_VELMORIC_FIRST UN WHAT
  Function ${UN}CloseVelmoricFirst
    look:
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
      ${If} $0 = 0
        Return
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r0)'
      IfSilent stop
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Velmoric が起動しています。$\r$\n$\r$\n\
Velmoric を終了してから「再試行」をクリックしてください。\
「キャンセル」をクリックすると、何も変更せずに${WHAT}を終了します。" IDRETRY look
    stop:
      SetErrorLevel ${EXIT_RUNNING}
      Quit
  FunctionEnd
!macroend
!insertmacro CLOSE_VELMORIC_FIRST "" "セットアップ"
!insertmacro CLOSE_VELMORIC_FIRST "un." "アンインストール"

Function .onInit
  Call CloseVelmoricFirst
FunctionEnd

Function un.onInit
  Call un.CloseVelmoricFirst
FunctionEnd

Section
  ; Velmoric may have been started while the pages were shown.
  Call CloseVelmoricFirst
  ; The program first: if it cannot be written, nothing else has changed.
  SetOutPath "$INSTDIR"
  File "${STAGE}/velmoric.exe"
  File "${STAGE}/velmoric-batch.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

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
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; "Start Velmoric" on the last page: in the working folder, like the shortcut.
Function StartProgram
  SetOutPath "${WORK_DIR}"
  Exec '"$INSTDIR\velmoric.exe"'
FunctionEnd

; Removes what the setup put in place, and nothing the user made: the working
; folder keeps its template and drawings, and the program folder goes only
; when nothing else is left in it.
Section "Uninstall"
  Call un.CloseVelmoricFirst
  ; The program first: if it cannot be removed, nothing else has been.
  ClearErrors
  Delete "$INSTDIR\velmoric.exe"
  ${If} ${Errors}
    SetErrorLevel ${EXIT_RUNNING}
    Abort "velmoric.exe を削除できません。Velmoric を終了してから、もう一度アンインストールしてください。"
  ${EndIf}
  Delete "$INSTDIR\velmoric-batch.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
