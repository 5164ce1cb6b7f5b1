// The Convert command: from the five boxes of the window and its chosen
// folder to one drawing file, with a message box for every outcome.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmoric {

// The five text boxes of the window.
enum class Box { Text1, Text2, Text3, Text4, Text5 };

// What the command needs of the window. The window implements it; tests put
// a recording fake in its place. All texts are UTF-8.
class ConvertWindow {
public:
    virtual ~ConvertWindow() = default;

    virtual std::string BoxText(Box box) const = 0;
    // The current folder of the folder list.
    virtual std::string FolderPath() const = 0;
    // A modal box with the text and an OK button; returns once dismissed.
    virtual void ShowMessage(const std::string& text) = 0;

    // Path of the drawing of the last command, or empty.
    std::string outputPath;
    // Path the template was opened by.
    std::string templatePath;
};

namespace messages {
inline constexpr std::string_view kEnterFileName = "ファイル名を入力してください。";
inline constexpr std::string_view kNoTemplate = "PreData.txtファイルが存在しません";
inline constexpr std::string_view kEnterDiameter = "直径を入力してください。";
inline constexpr std::string_view kEnterPitch = "ピッチを入力してください。";
inline constexpr std::string_view kEnterLength = "羽根長さを入力してください。";
inline constexpr std::string_view kConverted = "変換しました";
inline constexpr std::string_view kOutOfRange = "寸法が計算できる範囲を超えています。";
inline constexpr std::string_view kCannotWrite = "出力ファイルに書き込めません。";
inline constexpr std::string_view kCannotReadTemplate = "PreData.txtファイルを読み込めません。";
}  // namespace messages

inline constexpr std::string_view kTemplatePath = "./PreData.txt";

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Reads the number at the start of a text: blanks (also the ideographic
// space) are skipped, then an optional sign, digits and at most one decimal
// point; the first other character ends it. Full-width digits, signs and
// full stop count as their ASCII forms. A text that does not start with a
// number reads as 0. Returns nothing when the number is beyond the range of
// a double.
std::optional<double> ReadLeadingNumber(std::string_view text);

// How wide a path in a message may run, in columns (a character of a
// Japanese font takes two): about 450 pixels at the system's message font.
inline constexpr std::size_t kMessagePathWidth = 64;

// A path as a message shows it: in lines of at most width columns, broken
// after a separator ("\\" or "/"), or within a name too long for a line
// of its own, so that the message box fits on the screen.
std::string BreakLongPath(std::string_view path, std::size_t width = kMessagePathWidth);

// The message for a drawing that could not be written: the message, the
// drawing's path broken as above and the reason, each on lines of their own.
std::string CannotWriteMessage(std::string_view outputPath, std::string_view reason);

// folder + one separator + the name cut before its first "." + ".dxf".
std::string ComposeOutputPath(std::string_view folder, std::string_view name, char separator);

// Sets window.outputPath from the file name box and the folder, or empties it
// with a message when no name was typed.
void fn(ConvertWindow& window);

// Runs the Convert command to its end, showing at most two message boxes and
// writing at most one file.
void RunConvertCommand(ConvertWindow& window);

}  // namespace velmoric
