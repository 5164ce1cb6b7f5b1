// The folder list: the chain of folders from the drive's root down to the
// current folder, each shown open and indented one step further, then the
// subfolders of the current folder in Explorer's order. Double-click or
// Enter opens an entry; a single click or the arrow keys only highlight one.
// Each row's text is the name it shows, which screen readers and automation
// tools read (LB_GETTEXT).
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lazy_order.h"
#include "win32/scoped.h"
#include "window_facts.h"

namespace velmoric::win32 {

// Explorer's order of names: letter case aside, runs of digits by value.
bool ExplorerOrder(const std::wstring& a, const std::wstring& b);

struct ExplorerLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const { return ExplorerOrder(a, b); }
};

class FolderList {
public:
    FolderList() = default;
    FolderList(const FolderList&) = delete;
    FolderList& operator=(const FolderList&) = delete;
    ~FolderList();

    void Create(HWND parent, int id);
    HWND Handle() const { return list_; }

    // The full path of the current folder; empty until one is opened.
    const std::wstring& Path() const { return path_; }
    // Makes path (absolute, or relative to the working folder) the current
    // folder. A folder that does not exist or cannot be listed is refused
    // with false, and the list stays where it was.
    bool SetPath(std::wstring_view path);
    // Called after the current folder has changed.
    void SetChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

    // The entries, top to bottom: the chain, then the subfolders.
    int Count() const { return static_cast<int>(chain_.size() + subfolders_.size()); }
    std::wstring TextAt(int row) const;
    std::wstring FolderAt(int row) const;
    // 0 for the root, one more for each step down.
    int DepthAt(int row) const;
    // The highlighted entry, or -1.
    int Highlighted() const;
    // Opens the entry in row, as a double-click does.
    void Open(int row);

    // For the font and the DPI of the window: the height of a row and the
    // size of the folder glyphs.
    void SetFont(HFONT font, UINT dpi);
    // Draws one entry; the window hands on its WM_DRAWITEM.
    void Draw(const DRAWITEMSTRUCT& item) const;

private:
    static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    // Gives the list box one row an entry, with the redraw held by the
    // caller. Until the subfolders are in their order their rows hold no
    // text; PutTextsInRows gives it to them.
    void FillRows();
    // Puts the subfolders in order and every row's text in it, once the
    // list has been drawn or as soon as a text is read.
    void PutTextsInRows();

    HWND list_ = nullptr;
    // The list box's own procedure, which ListProc hands on to.
    WNDPROC listProc_ = nullptr;
    std::wstring path_;
    std::vector<std::wstring> chain_;
    // Put in order lazily, the rest once the list has been drawn.
    facts::LazyOrder<std::wstring, ExplorerLess> subfolders_;
    // Whether every row of the list box holds its entry's text.
    bool textsInRows_ = true;
    std::function<void()> onChange_;
    ScopedIcon openGlyph_;
    ScopedIcon closedGlyph_;
    int glyphSize_ = 16;
    int indent_ = facts::kFolderIndentPixels;
    int padding_ = 2;
};

}  // namespace velmoric::win32
