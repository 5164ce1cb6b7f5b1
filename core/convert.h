// The Convert command: from the five boxes of the window and its chosen
// folder to one drawing file, with a message box for every outcome. A front
// end drives it through ConvertWindow alone: the boxes' texts, the folder,
// and where the messages go. Each message says what it is (MessageKind), so
// that a front end decides by its kind and only shows its text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <optional>

#include "core/blank.h"
#include "core/file_error.h"
#include "core/file_identity.h"
#include "core/path.h"
#include "core/user_texts.h"

namespace velmoric {

// The five boxes the command reads, named by what they hold. Which control
// of a window holds each is the window's own business (the Qt and Win32
// windows map them in ui/facts/window_facts.h).
enum class Box { SmallDiameter, LargeDiameter, Pitch, BladeLength, FileName };

// What a message of the command says.
enum class MessageKind {
    EnterFileName,       // no file name was typed; the command goes on
    NoTemplate,          // the template cannot be opened
    EnterDiameter,       // a diameter is 0
    EnterPitch,          // the pitch is 0
    EnterLength,         // the blade length is 0
    OutOfRange,          // a value, or the blank, beyond what can be computed
    Converted,           // the drawing is written
    CannotWrite,         // the drawing could not be written
    CannotReadTemplate,  // the template failed while it was read
    FolderNotFound,      // the window's folder is not the one it chose
};

// One message of the command: its kind, the text the window shows, and
// where it has them, the file it is about and why that file failed.
struct Message {
    MessageKind kind;
    std::string text;
    // The drawing's path (Converted, CannotWrite), the template's
    // (NoTemplate, CannotReadTemplate) or the folder's (FolderNotFound);
    // empty for the others.
    std::string path;
    // Why the file failed (CannotWrite, CannotReadTemplate).
    FileError error;
    // The blank the drawing shows (Converted): its diameters and count, as
    // the drawing's texts write them.
    std::optional<BlankDrawing> blank;
};

// What the command needs of the window. The window implements it; another
// front end, or a test, can stand in for it. All texts are UTF-8.
class ConvertWindow {
public:
    virtual ~ConvertWindow() = default;

    // The box's whole text, as typed.
    virtual std::string BoxText(Box box) const = 0;
    // The folder the drawing goes into: the folder list's current folder.
    virtual std::string FolderPath() const = 0;
    // A modal box with the message's text and an OK button; returns once
    // dismissed.
    virtual void ShowMessage(const Message& message) = 0;
    // How wide, in columns, a path may run in a message before it is broken
    // onto the next line (BreakLongPath). A front end without message boxes
    // can keep paths whole.
    virtual std::size_t MessagePathWidth() const { return kMessagePathWidth; }

    // Whether the drawing may go only into the folder the window chose, as
    // it was on its disk when chosen. A window says so, and gives that
    // folder's identity (ChosenFolder), which it learnt off its own thread
    // when the folder was opened; the command then asks the folder's disk
    // once more, right before the drawing is written, and refuses with
    // FolderNotFound when the folder is gone or is now something else (an
    // unmounted drive's empty mount point, a folder put in its place), or
    // when the window knows no folder (none chosen, or one still being
    // opened). A front end without a folder list checks nothing.
    virtual bool ChecksFolder() const { return false; }
    // The chosen folder's identity; nothing when the window knows no
    // folder.
    virtual std::optional<FileIdentity> ChosenFolder() const { return std::nullopt; }

    // Path of the drawing of the last command, or empty when it had no
    // file name. Set by fn.
    std::string outputPath;
    // Path the template was last opened by.
    std::string templatePath;
};

// The template, in the folder the program was started in.
inline constexpr std::string_view kTemplatePath = "./PreData.txt";

// The drawing's path for the window's folder and file name box, as the
// command writes it (ComposeOutputPath); empty when no name was typed.
std::string DrawingPathOf(const ConvertWindow& window);

// The file name step of the command (its name is the window's procedure's
// of old): sets window.outputPath from the file name box and the folder
// (ComposeOutputPath), or empties it, with its message, when no name was
// typed.
void fn(ConvertWindow& window);

// Runs the Convert command to its end, showing at most two message boxes and
// writing at most one file. The window's template is kTemplatePath; another
// front end may name another.
void RunConvertCommand(ConvertWindow& window, std::string_view templatePath = kTemplatePath);

// A template read once and kept, for a front end that draws many drawings
// from one template that must not change under it: its path, for the
// messages, and its bytes, at least as far as a conversion reads them (to
// its ENTITIES line).
struct HeldTemplate {
    std::string path;
    std::string bytes;
};

// The Convert command drawing from the held template's bytes: byte for byte
// the drawing that the command writes from the file that held them.
void RunConvertCommand(ConvertWindow& window, const HeldTemplate& held);

}  // namespace velmoric
