// The folder list: the chain of folders from the drive's root down to the
// current folder, each shown open and indented one step further, then the
// subfolders of the current folder in Explorer's order. Double-click or
// Enter opens an entry; a single click, the arrow keys or typing the first
// letters of a subfolder's name only highlight one. Each row's text is the
// name it shows, which screen readers and automation tools read
// (LB_GETTEXT).
//
// The chain shows as soon as a folder is opened; its subfolders are read and
// put in order on a thread of their own and come into the list when they are
// ready, so that a large folder or a slow share never holds the window back.
// Those of the first folder are read once the window has been drawn. What
// the list holds, how it reads and which row a typed prefix finds are the
// toolkit-free facts::FolderModel (ui/facts/folder_model.h), which the Linux
// window's list shows too; this is its Win32 list box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/facts/folder_model.h"
#include "ui/facts/subfolder_reader.h"
#include "ui/win32/scoped.h"
#include "ui/facts/window_facts.h"

namespace velmoric::win32 {

// The shell's folder glyph, open or closed, at size x size pixels; none
// where the system has none (the list then draws a plain one).
ScopedIcon FolderGlyph(bool open, int size);

class FolderList {
public:
    // Reads subfolders through reader; the file system's when it is empty.
    explicit FolderList(std::shared_ptr<const facts::SubfolderReader> reader = {});
    FolderList(const FolderList&) = delete;
    FolderList& operator=(const FolderList&) = delete;
    ~FolderList();

    void Create(HWND parent, int id);
    HWND Handle() const { return list_; }

    // The full path of the current folder; empty when the list has none.
    std::wstring Path() const;
    // What the current folder was on its disk when it was opened; nothing
    // while that is not known yet (Opening), or when the list has none.
    const std::optional<FileIdentity>& Identity() const { return folders_.Identity(); }
    // Makes path (absolute, or relative to the working folder) the current
    // folder and shows its chain at once, being opened: false for a path
    // that cannot be made full. Whether it is a folder and its subfolders
    // are found off the window's thread; then either it is open (the opened
    // handler) and its subfolders follow, or the list goes back to the
    // folder before (the refused handler). A read still running for another
    // folder is dropped.
    bool SetPath(std::wstring_view path);
    // Whether what the current folder is, is still being found; the list
    // shows the pointer of work in the background meanwhile.
    bool Opening() const { return folders_.Opening(); }
    // Whether the current folder is still being opened or listed.
    bool Reading() const { return folders_.Reading(); }
    // Called after the current folder has changed.
    void SetChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }
    // Called once what the folder being opened is, is known.
    void SetOpenedHandler(std::function<void()> handler) { onOpened_ = std::move(handler); }
    // Called when the folder being opened was found to be none, and the list
    // is back on the folder before.
    void SetRefusedHandler(std::function<void()> handler) { onRefused_ = std::move(handler); }

    // The entries, top to bottom: the chain, then the subfolders (none
    // while they are read).
    int Count() const { return folders_.Count(); }
    std::wstring TextAt(int row) const;
    std::wstring FolderAt(int row) const;
    // 0 for the root, one more for each step down.
    int DepthAt(int row) const { return folders_.DepthAt(row); }
    // The highlighted entry, or -1.
    int Highlighted() const;
    // Opens the entry in row, as a double-click does.
    void Open(int row);

    // For the font and the DPI of the window: the height of a row and the
    // size of the folder glyphs.
    void SetFont(HFONT font, UINT dpi);
    // Draws one entry; the window hands on its WM_DRAWITEM.
    void Draw(const DRAWITEMSTRUCT& item) const;

    // A subfolder of what was typed, as the list hands a typed character on
    // (WM_CHAR, one UTF-16 unit at a time) at timeMs: what is typed within
    // the system's double-click time forms a prefix, and the first subfolder
    // whose name starts with it, letter case and width aside, is
    // highlighted. Nothing is opened.
    void TypeCharacter(wchar_t unit, std::int64_t timeMs);

private:
    static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    // Reads the current folder's subfolders on a thread of its own: at
    // once, or for the first folder once the list has first been drawn.
    void StartReading();
    // Starts the thread of the read that is wanted, unless it runs.
    void LaunchRead();
    // Takes the answer of the read whose number is number, if it is still
    // the one wanted: the folder known, a row for each subfolder, or the
    // list back on the folder before.
    void TakeSubfolders(WPARAM number);
    // Fills the list box with the model's rows, the current folder
    // highlighted.
    void FillRows();
    // Highlights row as the arrow keys do.
    void Highlight(int row);

    HWND list_ = nullptr;
    // The list box's own procedure, which ListProc hands on to.
    WNDPROC listProc_ = nullptr;
    // The chain, the subfolders in Explorer's order, their reads and the
    // typed prefix.
    facts::FolderModel folders_;
    // Whether the list has been drawn: until then no read is started.
    bool drawn_ = false;
    // The first half of a character typed as a surrogate pair.
    wchar_t highSurrogate_ = 0;
    std::function<void()> onChange_;
    std::function<void()> onOpened_;
    std::function<void()> onRefused_;
    ScopedIcon openGlyph_;
    ScopedIcon closedGlyph_;
    int glyphSize_ = 16;
    int indent_ = facts::kFolderIndentPixels;
    int padding_ = 2;
};

}  // namespace velmoric::win32
