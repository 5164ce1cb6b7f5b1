// The main window on Windows: four dimensions and a file name, a drive list
// and a folder list for the output folder, and the Convert and Exit
// buttons. Every fixed fact of it (caption, controls, places, tab order)
// comes from window_facts.h; places are scaled to the window's DPI.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/drive_list.h"
#include "ui/win32/folder_list.h"
#include "ui/win32/scoped.h"
#include "ui/facts/window_facts.h"

namespace velmoric::win32 {

// A title bar with the window menu, minimize and close, a sizable border
// and no maximize button.
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
// Tab and Shift+Tab move among the controls through the dialog manager.
inline constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

// Control IDs follow the table, well clear of IDOK and IDCANCEL, which the
// dialog manager sends for Enter and Esc.
inline constexpr int kFirstControlId = 100;
constexpr int ControlId(std::string_view name) { return kFirstControlId + static_cast<int>(facts::IndexOf(name)); }

class Velmoric final : public ConvertWindow {
public:
    // Creates the window, hidden, with its controls. driveRoots gives the
    // roots the drive list offers, folders where the folder list reads
    // subfolders from, labels where the drive list reads the drives' labels
    // from; empty means the system's drives, the file system and the
    // system's labels.
    explicit Velmoric(DriveSource driveRoots = {}, HINSTANCE instance = GetModuleHandleW(nullptr),
                      std::shared_ptr<const facts::SubfolderReader> folders = {},
                      std::shared_ptr<const facts::DriveLabelReader> labels = {});
    ~Velmoric() override;
    Velmoric(const Velmoric&) = delete;
    Velmoric& operator=(const Velmoric&) = delete;

    // Null once the window has been closed.
    HWND Handle() const { return window_; }
    HWND Control(std::string_view name) const;
    DriveList& Drive1() { return drive1_; }
    FolderList& Dir1() { return dir1_; }
    UINT Dpi() const { return dpi_; }
    HFONT Font() const { return font_.Get(); }

    // The command's view of the window.
    std::string BoxText(Box box) const override;
    std::string FolderPath() const override;
    void ShowMessage(const Message& message) override;
    bool ChecksFolder() const override { return true; }
    std::optional<FileIdentity> ChosenFolder() const override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls(const DriveSource& driveRoots);
    // The captions' font at dpi, as large as lets every caption fit.
    ScopedGdiObject<HFONT> CaptionFontFor(UINT dpi) const;
    // The window's outer size at dpi.
    static SIZE WindowSizeAt(UINT dpi);
    // Gives control the window's font and, when move is set or it is the
    // drive list, its place at the window's DPI.
    void Fit(const facts::Control& control, bool move);
    // Font, places and icons for another dpi.
    void Layout(UINT dpi);
    void SetIcons(UINT dpi);
    // Names the two lists, which no label names, for accessibility clients.
    void NameLists();
    void OnCommand(int id, int code);
    void ChangeDrive();
    // The folder list has learnt what the folder being opened is, or found
    // it to be none.
    void FolderOpened();
    void FolderRefused();

    HINSTANCE instance_;
    // Outlives the window, whose lists it names.
    AccessibleNames accessibleNames_;
    HWND window_ = nullptr;
    std::array<HWND, facts::kControls.size()> controls_{};
    DriveList drive1_;
    FolderList dir1_;
    ScopedGdiObject<HFONT> font_;
    ScopedIcon bigIcon_;
    ScopedIcon smallIcon_;
    UINT dpi_ = facts::kStandardDpi;
    // The control that had the focus when the window was last left.
    HWND lastFocus_ = nullptr;
    // The drive that the folder list was last moved to, and the one whose
    // folder is being opened (-1: none).
    int shownDrive_ = -1;
    int openingDrive_ = -1;
    // Set while the object itself takes the window down: the program goes
    // on then, so no WM_QUIT is posted.
    bool destroying_ = false;
};

// Hands msg to the dialog manager of window, which moves the focus on Tab
// and Shift+Tab, or translates and dispatches it.
void DispatchFor(HWND window, MSG& msg);

// Runs the message loop until WM_QUIT and returns its exit code.
int RunMessageLoop(HWND window);

}  // namespace velmoric::win32
