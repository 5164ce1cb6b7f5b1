// Every text that the program shows its user: the messages of the Convert
// command, the reasons shown below a file that could not be written or read,
// and the sentences made from a file failure. All are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/file_error.h"

namespace velmoric {

// The messages of the Convert command, each shown on its own in a box.
namespace messages {
inline constexpr std::string_view kEnterFileName = "ファイル名を入力してください。";
inline constexpr std::string_view kNoTemplate = "PreData.txtファイルが存在しません";
inline constexpr std::string_view kEnterDiameter = "直径を入力してください。";
inline constexpr std::string_view kEnterPitch = "ピッチを入力してください。";
inline constexpr std::string_view kEnterLength = "羽根長さを入力してください。";
inline constexpr std::string_view kConverted = "変換しました";
inline constexpr std::string_view kOutOfRange = "寸法が計算できる範囲を超えています。";
// Followed by the drawing's path and the reason, each on lines of their own.
inline constexpr std::string_view kCannotWrite = "出力ファイルに書き込めません。";
// Followed by the reason on a line of its own.
inline constexpr std::string_view kCannotReadTemplate = "PreData.txtファイルを読み込めません。";
// The folder the window shows is not there, or is no longer the one chosen.
inline constexpr std::string_view kFolderNotFound = "フォルダーが見つかりません。";
}  // namespace messages

// The reasons shown below a file's path: a short one for each failure a shop
// meets; any other failure shows the system's own text.
namespace reasons {
inline constexpr std::string_view kFolderNotFound = "フォルダーが見つかりません。";
inline constexpr std::string_view kNotPermitted =
    "書き込みが許可されていません（読み取り専用のファイルか、書き込む権限のない場所です）。";
inline constexpr std::string_view kInUse = "ほかのプログラムがこのファイルを使用中です。";
inline constexpr std::string_view kDiskFull = "ディスクがいっぱいです。";
inline constexpr std::string_view kNameTooLong = "ファイル名またはパスが長すぎます。";
inline constexpr std::string_view kNameNotAllowed = "このファイル名は使えません。";
inline constexpr std::string_view kReadOnlyFileSystem = "読み取り専用のドライブです。";
inline constexpr std::string_view kIoError = "ディスクの読み書きに失敗しました（入出力エラー）。";
inline constexpr std::string_view kIsFolder = "同じ名前のフォルダーがあります。";
inline constexpr std::string_view kNotOrdinaryFile =
    "この名前のものは通常のファイルではありません（デバイス、FIFO、ソケットなど）。";
inline constexpr std::string_view kControlCharacter = "ファイル名に使えない制御文字が含まれています。";

// A name holding a character that Windows forbids in names, quoted.
inline std::string ForbiddenCharacter(std::string_view character) {
    return "ファイル名に使えない文字「" + std::string(character) + "」が含まれています。";
}
// A name that Windows keeps for a device, quoted as typed.
inline std::string DeviceName(std::string_view name) {
    return "「" + std::string(name) + "」は Windows が装置（デバイス）に使う名前のため、ファイル名に使えません。";
}
// A system error that has no text of the system's own, by its number.
inline std::string ErrorNumber(std::string_view number) { return "エラー " + std::string(number); }
}  // namespace reasons

// A whole number as digits, whatever the locale.
std::string DigitsOf(std::size_t number);

// The sentence for a file failure: a short one for each failure a shop meets,
// the system's own text for any other, "エラー N" where it has none.
std::string ReasonText(const FileError& error);
// The same for a system error code (errno, GetLastError()); see
// FileErrorFromSystem for pathLength.
std::string ReasonForSystemError(unsigned long code, std::size_t pathLength = 0);

// How wide a path in a message may run, in columns (a character of a
// Japanese font takes two): about 450 pixels at the system's message font.
inline constexpr std::size_t kMessagePathWidth = 64;

// A path as a message shows it: in lines of at most width columns, broken
// after a separator ("\\" or "/"), or within a name too long for a line
// of its own, so that the message box fits on the screen.
std::string BreakLongPath(std::string_view path, std::size_t width = kMessagePathWidth);

// The message for a drawing that could not be written: the message, the
// drawing's path broken as above and the reason, each on lines of their own.
std::string CannotWriteMessage(std::string_view outputPath, std::string_view reason,
                               std::size_t width = kMessagePathWidth);

// The message for a template that could not be read to its end: the message
// and the reason on a line of its own.
std::string CannotReadTemplateMessage(std::string_view reason);

}  // namespace velmoric
