// The drive list: a drop-down list of the drive letters, shown the way
// Explorer's old file dialogs showed them ("c: [Windows]"). Typing a letter
// chooses the drive whose row starts with it, letter case and width aside.
//
// Nothing is read from a disk while the list is made: each row shows its
// letter at once ("c:"), and the labels of the fixed disks are read on
// threads of their own once the list has first been drawn, each coming into
// its row when it is ready (facts::DriveLabels). A disk that has spun down
// to sleep holds back neither the window nor the other rows; choosing and
// typing work on the letters meanwhile, and a label that never comes leaves
// its letter alone.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/facts/drive_labels.h"
#include "ui/facts/type_ahead.h"

namespace velmoric::win32 {

// Gives the roots to offer ("C:\", "D:\"). Tests give their own.
using DriveSource = std::function<std::vector<std::wstring>()>;

// The roots of the system's drive letters.
std::vector<std::wstring> SystemDriveRoots();

// How the list shows a root until its label comes: the letter in lower case
// and a colon ("c:"); a root of no letter as it is.
std::wstring ShortDriveText(const std::wstring& root);

// How the list shows a root once its label has come: the short text, and for
// a fixed drive its label in brackets. Removable, optical and network
// drives are not asked for a label: that could wait for a disc or a server.
// Reads the label here, on the caller's thread.
std::wstring DriveText(const std::wstring& root);

// The folder that the system keeps as the drive's current one: the working
// folder on the drive that holds it, the root on a drive never visited.
std::wstring CurrentFolderOf(const std::wstring& root);

class DriveList {
public:
    // Reads labels through labels; the system's when it is empty.
    explicit DriveList(std::shared_ptr<const facts::DriveLabelReader> labels = {});
    DriveList(const DriveList&) = delete;
    DriveList& operator=(const DriveList&) = delete;

    // Creates the list as a child of parent with the roots of source (the
    // system's when empty), the one that holds the working folder selected.
    void Create(HWND parent, int id, const DriveSource& source);
    HWND Handle() const { return combo_; }

    // The selected root ("D:\"), or empty when none is.
    std::wstring Drive() const;
    int Selected() const;
    void Select(int index);
    // The entry whose root holds path, or -1.
    int IndexHolding(const std::wstring& path) const;

    const std::vector<std::wstring>& Roots() const { return roots_; }
    // The text the list shows for an entry.
    std::wstring TextAt(int index) const;
    // Whether any entry's label is still being read.
    bool ReadingLabels() const { return labels_.Reading(); }

    // Places the closed list at rect; the list that drops down below it
    // shows rows rows.
    void Place(const RECT& rect, int rows);

    // A character typed into the list (WM_CHAR) at timeMs: what is typed
    // within the system's double-click time forms a prefix, and the first
    // row that starts with it is selected, as a choice with the keyboard
    // selects it (CBN_SELCHANGE to the parent). False for a control
    // character, which the list box handles itself.
    bool TypeCharacter(wchar_t unit, std::int64_t timeMs);

private:
    static LRESULT CALLBACK ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);
    // Starts a thread for each entry's label.
    void LaunchReads();
    // Takes the label that the read of row posted as number, if it is still
    // the one wanted, and shows it in the row.
    void TakeLabel(WPARAM row, LPARAM number);

    HWND combo_ = nullptr;
    // The combo box's own procedure, which ComboProc hands on to.
    WNDPROC comboProc_ = nullptr;
    std::vector<std::wstring> roots_;
    // The rows' texts and their labels' reads.
    facts::DriveLabels labels_;
    // Whether the list has been drawn: until then no label is read.
    bool drawn_ = false;
    facts::TypeAhead typeAhead_;
};

}  // namespace velmoric::win32
