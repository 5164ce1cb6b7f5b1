#include "ui/win32/folder_list.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "ui/win32/dpi.h"
#include "core/utf16.h"

namespace velmoric::win32 {

namespace {

// Posted to the list by a thread that has read a folder's subfolders; the
// number of the read in wParam (facts::SubfolderRead::Run).
constexpr UINT kSubfoldersRead = WM_APP + 1;
// Set once the list has first been drawn, to start reading the first
// folder's subfolders. A timer's message comes only when no other is
// waiting, so the whole window is drawn first: at start the reading never
// takes the processor from the window's first picture.
constexpr UINT_PTR kStartReadingTimer = 1;
// How long the first read waits for the list to be drawn at most.
constexpr UINT kUndrawnStartMs = 1000;

// Where the shell keeps a stock icon: its file and index (a negative index
// is a resource number).
bool StockIconPlace(SHSTOCKICONID id, std::wstring& file, int& index) {
    SHSTOCKICONINFO info = {};
    info.cbSize = sizeof info;
    if (FAILED(SHGetStockIconInfo(id, SHGSI_ICONLOCATION, &info))) return false;
    file = info.szPath;
    index = info.iIcon;
    return true;
}

// shell32.dll in the system's folder, named in full: by its bare name it
// would be looked for in the working folder first, so that a file of that
// name there would give the list its pictures (and, under Wine, a working
// folder of many entries would be searched through for it, letter case
// aside, before the window first shows).
std::wstring SystemShell32() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\shell32.dll";
}

}  // namespace

ScopedIcon FolderGlyph(bool open, int size) {
    std::wstring file;
    int index = 0;
    std::wstring other;
    int otherIndex = 0;
    // A shell that gives one icon for every id (Wine's) has no table of
    // them; shell32's own folder icons, numbers 4 and 5 since Windows 95,
    // are then taken.
    if (!StockIconPlace(open ? SIID_FOLDEROPEN : SIID_FOLDER, file, index) ||
        (StockIconPlace(SIID_DOCNOASSOC, other, otherIndex) && other == file && otherIndex == index)) {
        file = SystemShell32();
        index = open ? -5 : -4;
    }
    HICON icon = nullptr;
    UINT iconId = 0;
    if (file.empty() || PrivateExtractIconsW(file.c_str(), index, size, size, &icon, &iconId, 1, 0) != 1) return {};
    return ScopedIcon(icon);
}

namespace {

// A plain folder in the colours of the system, where the shell has none.
void DrawPlainGlyph(HDC dc, int x, int y, int size, bool open) {
    const int tab = size / 3;
    const ScopedGdiObject<HBRUSH> fill(CreateSolidBrush(open ? RGB(255, 236, 160) : RGB(240, 200, 90)));
    const ScopedSelect brush(dc, fill.Get());
    const ScopedSelect pen(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, x + 1, y + tab / 2, x + 1 + tab, y + tab);
    Rectangle(dc, x + 1, y + tab, x + size - 1, y + size - tab / 2);
}

}  // namespace

FolderList::FolderList(std::shared_ptr<const facts::SubfolderReader> reader)
    : folders_(std::move(reader), facts::SystemNameOrder()) {}

FolderList::~FolderList() {
    folders_.Close();
    if (list_ && IsWindow(list_)) {
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
        SetWindowLongPtrW(list_, GWLP_USERDATA, 0);
    }
}

void FolderList::Create(HWND parent, int id) {
    // The list draws from the model's rows; its rows hold the folders'
    // names as their texts (LBS_HASSTRINGS), which screen readers and
    // automation tools read (LB_GETTEXT, also from another process).
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                LBS_NOINTEGRALHEIGHT,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    // The list box's procedure is replaced, not chained through the common
    // controls' subclassing: that looks up a window property for every
    // message, which under Wine is a call to its server, and filling the
    // list sends one message a row.
    SetWindowLongPtrW(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listProc_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
}

std::wstring FolderList::Path() const { return Utf8ToWide(folders_.Path()); }

bool FolderList::SetPath(std::wstring_view path) {
    std::string folder;
    switch (folders_.Choose(WideToUtf8(path), folder)) {
        case facts::FolderModel::Choice::Refused: return false;
        case facts::FolderModel::Choice::Current: return true;
        case facts::FolderModel::Choice::Other: break;
    }
    folders_.Open(std::move(folder));
    FillRows();
    StartReading();
    if (onChange_) onChange_();
    return true;
}

void FolderList::FillRows() {
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (int row = 0; row < Count(); ++row) {
        const std::wstring text = TextAt(row);
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(list_, LB_SETTOPINDEX, 0, 0);
    if (!folders_.Chain().empty()) SendMessageW(list_, LB_SETCURSEL, folders_.Chain().size() - 1, 0);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

void FolderList::StartReading() {
    if (drawn_) {
        LaunchRead();
    } else {
        // A window started minimized is not drawn until it is restored;
        // its list is filled all the same.
        SetTimer(list_, kStartReadingTimer, kUndrawnStartMs, nullptr);
    }
}

void FolderList::LaunchRead() {
    std::optional<facts::SubfolderRead> read = folders_.TakeRead();
    if (!read) return;
    const auto work = [read = std::move(*read), list = list_] {
        read.Run([list](std::uint64_t number) { PostMessageW(list, kSubfoldersRead, static_cast<WPARAM>(number), 0); });
    };
    try {
        // Nothing of the list is left to the thread: it may outlive the
        // window (a share that takes its time to answer), and the program
        // need not wait for it to end.
        std::thread([work] {
            // Below the window's thread, which a machine with one core
            // would otherwise share with it evenly.
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
            work();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: read here.
        work();
    }
}

void FolderList::TakeSubfolders(WPARAM number) {
    const bool wasOpening = folders_.Opening();
    std::optional<facts::FolderAnswer> answer = folders_.TakeAnswer(number);
    if (!answer) return;
    if (!answer->identity) {
        folders_.Settle(std::move(*answer));
        FillRows();
        if (onRefused_) onRefused_();
        if (onChange_) onChange_();
        return;
    }
    folders_.Settle(std::move(*answer));
    if (wasOpening && onOpened_) onOpened_();
    // A folder that cannot be listed shows no subfolders.
    const std::size_t chain = folders_.Chain().size();
    const std::size_t rows = chain + folders_.SubfolderNames().size();
    if (rows == chain) return;
    // Added below the chain: the highlighted row and the rows on the screen
    // stay as they were.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    // Room for the rows and their texts at once, not row by row.
    SendMessageW(list_, LB_INITSTORAGE, static_cast<WPARAM>(rows - chain), static_cast<LPARAM>(rows) * 32);
    for (std::size_t row = chain; row < rows; ++row) {
        const std::wstring text = TextAt(static_cast<int>(row));
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

std::wstring FolderList::TextAt(int row) const { return Utf8ToWide(folders_.TextAt(row)); }

std::wstring FolderList::FolderAt(int row) const { return Utf8ToWide(folders_.FolderAt(row)); }

int FolderList::Highlighted() const { return static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)); }

void FolderList::Open(int row) {
    if (row >= 0 && row < Count()) SetPath(FolderAt(row));
}

void FolderList::TypeCharacter(wchar_t unit, std::int64_t timeMs) {
    // Control characters (Enter, Tab, Esc, Backspace) type nothing.
    if (unit < L' ' || unit == 0x7F) return;
    std::wstring typed;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = unit;
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (!highSurrogate_) return;
        typed = {highSurrogate_, unit};
    } else {
        typed = {unit};
    }
    highSurrogate_ = 0;
    const int row = folders_.TypedRow(WideToUtf8(typed), timeMs, GetDoubleClickTime());
    // Nothing starts so: the highlight stays where it is.
    if (row >= 0) Highlight(row);
}

void FolderList::Highlight(int row) {
    if (row == Highlighted()) return;
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void FolderList::SetFont(HFONT font, UINT dpi) {
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    glyphSize_ = SystemMetric(SM_CXSMICON, dpi);
    openGlyph_ = FolderGlyph(true, glyphSize_);
    closedGlyph_ = FolderGlyph(false, glyphSize_);
    indent_ = Scale(facts::kFolderIndentPixels, dpi);
    padding_ = Scale(2, dpi);

    TEXTMETRICW metrics = {};
    {
        const ScopedDc dc(list_);
        const ScopedSelect selected(dc.Get(), font);
        GetTextMetricsW(dc.Get(), &metrics);
    }
    const int height = std::max(static_cast<int>(metrics.tmHeight), glyphSize_) + padding_;
    SendMessageW(list_, LB_SETITEMHEIGHT, 0, height);
    InvalidateRect(list_, nullptr, TRUE);
}

void FolderList::Draw(const DRAWITEMSTRUCT& item) const {
    const HDC dc = item.hDC;
    RECT rect = item.rcItem;
    if (item.itemID == static_cast<UINT>(-1) || static_cast<int>(item.itemID) >= Count()) {
        if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &rect);
        return;
    }
    const int row = static_cast<int>(item.itemID);
    const bool selected = item.itemState & ODS_SELECTED;
    FillRect(dc, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const bool inChain = folders_.InChain(row);
    int x = rect.left + padding_ + DepthAt(row) * indent_;
    const int y = rect.top + (rect.bottom - rect.top - glyphSize_) / 2;
    if (const HICON glyph = inChain ? openGlyph_.Get() : closedGlyph_.Get()) {
        DrawIconEx(dc, x, y, glyph, glyphSize_, glyphSize_, 0, nullptr, DI_NORMAL);
    } else {
        DrawPlainGlyph(dc, x, y, glyphSize_, inChain);
    }
    x += glyphSize_ + 2 * padding_;

    const std::wstring text = TextAt(row);
    RECT textRect = {x, rect.top, rect.right, rect.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &rect);
}

LRESULT CALLBACK FolderList::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    FolderList& folders = *reinterpret_cast<FolderList*>(GetWindowLongPtrW(list, GWLP_USERDATA));
    const WNDPROC listProc = folders.listProc_;
    switch (message) {
        case WM_GETDLGCODE: {
            // Enter opens the highlighted entry instead of going to the
            // dialog manager.
            const auto* pending = reinterpret_cast<const MSG*>(lParam);
            LRESULT code = CallWindowProcW(listProc, list, message, wParam, lParam);
            if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                folders.Open(folders.Highlighted());
                return 0;
            }
            break;
        case WM_CHAR:
            // The list box's own search would match letter case aside only,
            // and Enter is taken at WM_KEYDOWN.
            folders.TypeCharacter(static_cast<wchar_t>(wParam),
                                  static_cast<std::int64_t>(static_cast<DWORD>(GetMessageTime())));
            return 0;
        case kSubfoldersRead:
            folders.TakeSubfolders(wParam);
            return 0;
        case WM_SETCURSOR:
            // While a folder is being opened the list says so with the
            // pointer of work in the background; it takes clicks and keys
            // all the while.
            if (folders.folders_.Opening() && LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
                return TRUE;
            }
            break;
        case WM_PAINT: {
            const LRESULT result = CallWindowProcW(listProc, list, message, wParam, lParam);
            if (!folders.drawn_) {
                folders.drawn_ = true;
                // In place of the timer that waits for the drawing.
                SetTimer(list, kStartReadingTimer, USER_TIMER_MINIMUM, nullptr);
            }
            return result;
        }
        case WM_TIMER:
            if (wParam != kStartReadingTimer) break;
            KillTimer(list, kStartReadingTimer);
            folders.LaunchRead();
            return 0;
        case WM_LBUTTONDBLCLK: {
            const LRESULT result = CallWindowProcW(listProc, list, message, wParam, lParam);
            const auto hit = static_cast<DWORD>(SendMessageW(list, LB_ITEMFROMPOINT, 0, lParam));
            // The high word is set for a point below the last entry.
            if (HIWORD(hit) == 0) folders.Open(LOWORD(hit));
            return result;
        }
        case WM_NCDESTROY:
            folders.folders_.Close();
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc));
            SetWindowLongPtrW(list, GWLP_USERDATA, 0);
            folders.list_ = nullptr;
            break;
        default:
            break;
    }
    return CallWindowProcW(listProc, list, message, wParam, lParam);
}

}  // namespace velmoric::win32
