// The Convert command: from the five boxes of the window and its chosen
// folder to one drawing file, with a message box for every outcome. A front
// end drives it through ConvertWindow alone: the boxes' texts, the folder,
// and where the messages go.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmoric {

// The five boxes the command reads, named by what they hold. Which control
// of a window holds each is the window's own business (the Qt and Win32
// windows map them in ui/facts/window_facts.h).
enum class Box { SmallDiameter, LargeDiameter, Pitch, BladeLength, FileName };

// How wide a path in a message may run, in columns (a character of a
// Japanese font takes two): about 450 pixels at the system's message font.
inline constexpr std::size_t kMessagePathWidth = 64;

// What the command needs of the window. The window implements it; another
// front end, or a test, can stand in for it. All texts are UTF-8.
class ConvertWindow {
public:
    virtual ~ConvertWindow() = default;

    // The box's whole text, as typed.
    virtual std::string BoxText(Box box) const = 0;
    // The folder the drawing goes into: the folder list's current folder.
    virtual std::string FolderPath() const = 0;
    // A modal box with the text and an OK button; returns once dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // How wide, in columns, a path may run in a message before it is broken
    // onto the next line (BreakLongPath). A front end without message boxes
    // can keep paths whole.
    virtual std::size_t MessagePathWidth() const { return kMessagePathWidth; }

    // Path of the drawing of the last command, or empty when it had no
    // file name. Set by fn.
    std::string outputPath;
    // Path the template was last opened by.
    std::string templatePath;
};

// The template, in the folder the program was started in.
inline constexpr std::string_view kTemplatePath = "./PreData.txt";

// The separator that joins the folder and the drawing's name.
inline constexpr char kPathSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// A path as a message shows it: in lines of at most width columns, broken
// after a separator ("\\" or "/"), or within a name too long for a line
// of its own, so that the message box fits on the screen.
std::string BreakLongPath(std::string_view path, std::size_t width = kMessagePathWidth);

// The message for a drawing that could not be written: the message, the
// drawing's path broken as above and the reason, each on lines of their own.
std::string CannotWriteMessage(std::string_view outputPath, std::string_view reason,
                               std::size_t width = kMessagePathWidth);

// folder + one separator + the name cut before its first "." + ".dxf".
std::string ComposeOutputPath(std::string_view folder, std::string_view name, char separator);

// The file name step of the command: sets window.outputPath from the file
// name box and the folder, or empties it, with its message, when no name
// was typed.
void fn(ConvertWindow& window);

// Runs the Convert command to its end, showing at most two message boxes and
// writing at most one file. The window's template is kTemplatePath; another
// front end may name another.
void RunConvertCommand(ConvertWindow& window, std::string_view templatePath = kTemplatePath);

}  // namespace velmoric
