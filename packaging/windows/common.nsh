; What the setup program (velmoric.nsi) and the uninstaller (uninstall.nsi)
; of Velmoric share: how they are built, the places they know, the check for
; a running Velmoric, and the Japanese words of NSIS's own texts.
;
; Both are built by scripts/package-windows with makensis -INPUTCHARSET UTF8
; and these definitions:
;   VERSION     the program's version (1.2.3)
;   VI_VERSION  the same in four parts for the version resource (1.2.3.0)
;   ICON        the program's icon (.ico)
;   OUTFILE     the program to write
; and, to sign what is written:
;   SIGN          a command that signs the file it is given in place
; or, for the test that reads the setup's texts:
;   UNCOMPRESSED  stores everything as it is

!ifndef VERSION | VI_VERSION | ICON | OUTFILE
  !error "VERSION, VI_VERSION, ICON and OUTFILE must be defined"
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
; The named mutex that velmoric.exe holds while it runs (ui/win32/main.cpp).
!define RUNNING_MUTEX "Velmoric.Running"
; The exit code of a setup or uninstall that stopped because Velmoric was
; running (NSIS's own for "aborted by the script").
!define EXIT_RUNNING 2
; The value of the uninstall entry that names the outermost folder the setup
; created for the program folder (the program folder itself, or a folder
; above it that a /D= folder needed), so that the uninstaller removes the
; folders the setup made, when they are empty, and no other.
!define CREATED_FOLDER "VelmoricCreatedFolder"

!ifdef SIGN
  !finalize '"${SIGN}" "%1"' = 0
!endif

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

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

; NSIS's Japanese texts say コンピュータ and フォルダ; Windows says
; コンピューター and フォルダー, and so do all of the setup's own texts. The
; pages that say コンピュータ are given their own texts where they are
; inserted; these are NSIS's built-in strings that say フォルダ (its
; Japanese.nlf), in the same words otherwise, for every page and line of
; details either program can show. After MUI_LANGUAGE.
!macro JAPANESE_AS_WINDOWS_WRITES_IT
  LangString ^DirSubCaption ${LANG_JAPANESE} ":インストール フォルダー"
  LangString ^UnDirSubCaption ${LANG_JAPANESE} ": アンインストール フォルダー"
  LangString ^DirText ${LANG_JAPANESE} "$(^NameDA) を以下のフォルダーにインストールします。別のフォルダーにインストールするには、「参照」 を押しフォルダーを選択してください。 $_CLICK"
  LangString ^DirSubText ${LANG_JAPANESE} "インストール先のフォルダー"
  LangString ^DirBrowseText ${LANG_JAPANESE} "$(^NameDA) をインストールするフォルダーを選択:"
  LangString ^UnDirText ${LANG_JAPANESE} "$(^NameDA) を以下のフォルダーからアンインストールします。別のフォルダーからアンインストールするには、「参照」 を押しフォルダーを選択してください。 $_CLICK"
  LangString ^UnDirBrowseText ${LANG_JAPANESE} "$(^NameDA) をアンインストールするフォルダーを選択:"
  LangString ^UninstallingText ${LANG_JAPANESE} "$(^NameDA) を以下のフォルダーからアンインストールされます。 $_CLICK"
  LangString ^CreateFolder ${LANG_JAPANESE} "フォルダー作成:"
  LangString ^OutputFolder ${LANG_JAPANESE} "出力先フォルダー:"
  LangString ^RemoveFolder ${LANG_JAPANESE} "フォルダー削除:"
!macroend

; The version resource; DESCRIPTION is what Explorer shows as the file's
; description.
!macro VERSION_RESOURCE DESCRIPTION
  VIProductVersion "${VI_VERSION}"
  VIFileVersion "${VI_VERSION}"
  VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "${PRODUCT}"
  VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "${DESCRIPTION}"
  VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "${PRODUCT}"
!macroend
