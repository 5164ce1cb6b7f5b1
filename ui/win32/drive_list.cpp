#include "ui/win32/drive_list.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <system_error>
#include <thread>
#include <utility>

#include <commctrl.h>

#include "ui/win32/paths.h"
#include "core/utf16.h"

namespace velmoric::win32 {

namespace {

// Posted to the list by a thread that has read a row's label: the row in
// wParam, the read's number in lParam.
constexpr UINT kLabelRead = WM_APP + 1;
// Starts the labels' reads: once the list has been drawn, or after a second
// for a list that is not drawn (a window started minimized).
constexpr UINT_PTR kStartReadingTimer = 0x564C;
constexpr UINT kUndrawnStartMs = 1000;

// "d", "d:", "D:\" and "d:/" all become "D:\"; other roots stay as given.
std::wstring NormalRoot(std::wstring root) {
    if (!root.empty() && root[0] < 0x80 && std::iswalpha(root[0]) && (root.size() == 1 || root[1] == L':')) {
        return std::wstring(1, static_cast<wchar_t>(std::towupper(root[0]))) + L":\\";
    }
    if (!root.empty() && root.back() != L'\\') root += L'\\';
    return root;
}

}  // namespace

std::vector<std::wstring> SystemDriveRoots() {
    std::vector<std::wstring> roots;
    const DWORD bits = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if (bits & (1u << letter)) roots.push_back(std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":\\");
    }
    return roots;
}

std::wstring ShortDriveText(const std::wstring& root) {
    if (root.size() >= 2 && root[1] == L':') return std::wstring(1, static_cast<wchar_t>(std::towlower(root[0]))) + L":";
    return root;
}

std::wstring DriveText(const std::wstring& root) {
    return Utf8ToWide(facts::LabelledText(WideToUtf8(ShortDriveText(root)),
                                          facts::SystemDriveLabels()->Read(WideToUtf8(root), {}).label));
}

DriveList::DriveList(std::shared_ptr<const facts::DriveLabelReader> labels) : labels_(std::move(labels)) {}

std::wstring CurrentFolderOf(const std::wstring& root) {
    // "D:" alone is the current folder of drive D, which Windows keeps for
    // each drive; the root where it keeps none.
    if (root.size() >= 2 && root[1] == L':') return FullFolderPath(root.substr(0, 2));
    return FullFolderPath(root);
}

void DriveList::Create(HWND parent, int id, const DriveSource& source) {
    std::vector<std::wstring> roots = source ? source() : SystemDriveRoots();
    for (std::wstring& root : roots) root = NormalRoot(std::move(root));
    std::sort(roots.begin(), roots.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    roots.erase(std::unique(roots.begin(), roots.end(), [](const std::wstring& a, const std::wstring& b) {
                    return SamePath(a, b);
                }),
                roots.end());
    roots_ = std::move(roots);

    combo_ = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                             0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    std::vector<std::string> roots8;
    std::vector<std::string> texts8;
    for (const std::wstring& root : roots_) {
        const std::wstring text = ShortDriveText(root);
        SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        roots8.push_back(WideToUtf8(root));
        texts8.push_back(WideToUtf8(text));
    }
    labels_.Show(std::move(roots8), std::move(texts8));
    Select(IndexHolding(WorkingFolder()));
    // Replaced by a shorter wait once the list has been drawn.
    SetTimer(combo_, kStartReadingTimer, kUndrawnStartMs, nullptr);
    // The combo box's own search matches letter case aside only, so that a
    // full-width letter from an input method would find nothing. Its
    // procedure is replaced, as the folder list's is, not chained through
    // the common controls' subclassing, which under Wine asks the Wine
    // server for a window property at every message.
    SetWindowLongPtrW(combo_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    comboProc_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(combo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboProc)));
}

void DriveList::LaunchReads() {
    for (facts::DriveLabelRead& read : labels_.TakeReads()) {
        const auto work = [read = std::move(read), combo = combo_] {
            read.Run([combo](std::size_t row, std::uint64_t number) {
                PostMessageW(combo, kLabelRead, static_cast<WPARAM>(row), static_cast<LPARAM>(number));
            });
        };
        try {
            // Nothing of the list is left to the thread: it may outlive the
            // window (a disk that never wakes), and the program need not
            // wait for it to end.
            std::thread([work] {
                SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
                work();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the row keeps its letter alone rather
            // than the window waiting for a disk.
        }
    }
}

void DriveList::TakeLabel(WPARAM row, LPARAM number) {
    const auto index = static_cast<std::size_t>(row);
    if (labels_.TakeAnswer(index, static_cast<std::uint64_t>(number)) != facts::RowChange::Text) return;
    // The row is replaced in its place; the selection stays on it.
    const int selected = Selected();
    const std::wstring text = Utf8ToWide(labels_.TextAt(index));
    SendMessageW(combo_, CB_DELETESTRING, row, 0);
    SendMessageW(combo_, CB_INSERTSTRING, row, reinterpret_cast<LPARAM>(text.c_str()));
    if (selected >= 0) Select(selected);
}

bool DriveList::TypeCharacter(wchar_t unit, std::int64_t timeMs) {
    if (unit < L' ' || unit == 0x7F) return false;
    const std::string& prefix = typeAhead_.Add(WideToUtf8(std::wstring(1, unit)), timeMs, GetDoubleClickTime());
    const int count = static_cast<int>(roots_.size());
    for (int index = 0; index < count; ++index) {
        if (!facts::StartsWithTyped(WideToUtf8(TextAt(index)), prefix)) continue;
        if (index != Selected()) {
            Select(index);
            SendMessageW(GetParent(combo_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo_), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo_));
        }
        break;
    }
    // A letter of no drive leaves the selection as it was.
    return true;
}

LRESULT CALLBACK DriveList::ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* drives = reinterpret_cast<DriveList*>(GetWindowLongPtrW(combo, GWLP_USERDATA));
    const WNDPROC comboProc = drives->comboProc_;
    switch (message) {
        case WM_CHAR:
            if (drives->TypeCharacter(static_cast<wchar_t>(wParam),
                                      static_cast<std::int64_t>(static_cast<DWORD>(GetMessageTime())))) {
                return 0;
            }
            break;
        case kLabelRead:
            drives->TakeLabel(wParam, lParam);
            return 0;
        case WM_PAINT: {
            const LRESULT result = CallWindowProcW(comboProc, combo, message, wParam, lParam);
            if (!drives->drawn_) {
                drives->drawn_ = true;
                // In place of the timer that waits for the drawing.
                SetTimer(combo, kStartReadingTimer, USER_TIMER_MINIMUM, nullptr);
            }
            return result;
        }
        case WM_TIMER:
            if (wParam != kStartReadingTimer) break;
            KillTimer(combo, kStartReadingTimer);
            drives->LaunchReads();
            return 0;
        case WM_NCDESTROY:
            drives->labels_.Close();
            SetWindowLongPtrW(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(comboProc));
            SetWindowLongPtrW(combo, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return CallWindowProcW(comboProc, combo, message, wParam, lParam);
}

std::wstring DriveList::Drive() const {
    const int index = Selected();
    return index >= 0 && index < static_cast<int>(roots_.size()) ? roots_[static_cast<std::size_t>(index)]
                                                                 : std::wstring();
}

int DriveList::Selected() const { return static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0)); }

void DriveList::Select(int index) { SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int DriveList::IndexHolding(const std::wstring& path) const {
    const std::size_t length = RootLength(path);
    if (length == 0) return -1;
    const std::wstring root = NormalRoot(path.substr(0, length));
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        if (SamePath(roots_[i], root)) return static_cast<int>(i);
    }
    return -1;
}

std::wstring DriveList::TextAt(int index) const {
    const LRESULT length = SendMessageW(combo_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void DriveList::Place(const RECT& rect, int rows) {
    // A combo box is as high as its selection field, whose height follows
    // the font; the field is set so that the closed box is as high as rect.
    // The list that drops down below it is part of the height given.
    const int height = rect.bottom - rect.top;
    const int rowHeight = static_cast<int>(SendMessageW(combo_, CB_GETITEMHEIGHT, 0, 0));
    SetWindowPos(combo_, nullptr, rect.left, rect.top, rect.right - rect.left, height + rows * rowHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Setting the field's height sizes the box again, keeping the list. What
    // the field's height adds to the box differs between systems, so the
    // box is measured after each step.
    int field = static_cast<int>(SendMessageW(combo_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT closed = {};
        GetWindowRect(combo_, &closed);
        const int difference = height - (closed.bottom - closed.top);
        if (difference == 0 || field + difference <= 0) break;
        field += difference;
        SendMessageW(combo_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    SendMessageW(combo_, CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
}

}  // namespace velmoric::win32
