#include "win32/folder_list.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "win32/dpi.h"
#include "win32/paths.h"
#include "utf16.h"

namespace velmoric::win32 {

namespace {

// Posted to the list by a thread that has read a folder's subfolders; the
// number of the read in wParam.
constexpr UINT kSubfoldersRead = WM_APP + 1;
// Set once the list has first been drawn, to start reading the first
// folder's subfolders. A timer's message comes only when no other is
// waiting, so the whole window is drawn first: at start the reading never
// takes the processor from the window's first picture.
constexpr UINT_PTR kStartReadingTimer = 1;
// How long the first read waits for the list to be drawn at most.
constexpr UINT kUndrawnStartMs = 1000;

bool IsDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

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

// The shell's folder glyph at size x size pixels, or none.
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
        file = L"shell32.dll";
        index = open ? -5 : -4;
    }
    HICON icon = nullptr;
    UINT iconId = 0;
    if (PrivateExtractIconsW(file.c_str(), index, size, size, &icon, &iconId, 1, 0) != 1) return {};
    return ScopedIcon(icon);
}

// A plain folder in the colours of the system, where the shell has none.
void DrawPlainGlyph(HDC dc, int x, int y, int size, bool open) {
    const int tab = size / 3;
    const ScopedGdiObject<HBRUSH> fill(CreateSolidBrush(open ? RGB(255, 236, 160) : RGB(240, 200, 90)));
    const ScopedSelect brush(dc, fill.Get());
    const ScopedSelect pen(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, x + 1, y + tab / 2, x + 1 + tab, y + tab);
    Rectangle(dc, x + 1, y + tab, x + size - 1, y + size - tab / 2);
}

class FileSystemReader final : public SubfolderReader {
public:
    bool CanRead(const std::wstring& folder) const override {
        const QuietDriveErrors quiet;
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        // Opened for listing, which is refused where the user may not list
        // it, but not listed: one look at a share, and Wine reads no entry.
        const HANDLE opened = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE) return false;
        CloseHandle(opened);
        return true;
    }

    std::optional<std::vector<std::wstring>> Read(const std::wstring& folder, std::stop_token stop) const override {
        const QuietDriveErrors quiet;
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        const std::wstring pattern = JoinPath(folder, L"*");
        // The basic information only (no short names), fetched in large
        // blocks.
        const ScopedFind search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                                 FindExSearchLimitToDirectories, nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!search) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND) return names;
            return std::nullopt;
        }
        do {
            if (stop.stop_requested()) return std::nullopt;
            // The limit to folders is only a hint to the file system.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) &&
                !IsDot(found.cFileName)) {
                names.emplace_back(found.cFileName);
            }
        } while (FindNextFileW(search.Get(), &found));
        return names;
    }
};

}  // namespace

bool ExplorerOrder(const std::wstring& a, const std::wstring& b) {
    const int order = StrCmpLogicalW(a.c_str(), b.c_str());
    // Names equal but for letter case keep one fixed order.
    return order != 0 ? order < 0 : a < b;
}

std::shared_ptr<const SubfolderReader> FileSystemSubfolders() {
    static const auto reader = std::make_shared<const FileSystemReader>();
    return reader;
}

// One read of a folder's subfolders, shared by the list and the thread that
// reads: the thread hands its answer over and posts its number under the
// lock, and only while the list still wants it, so that nothing reaches a
// list that has moved on or is gone.
struct FolderList::Read {
    // Whether its thread has been started; only the list's thread reads it.
    bool launched = false;
    std::stop_source stop;
    std::mutex lock;
    std::optional<std::vector<std::wstring>> subfolders;
};

FolderList::FolderList(std::shared_ptr<const SubfolderReader> reader)
    : reader_(reader ? std::move(reader) : FileSystemSubfolders()) {}

FolderList::~FolderList() {
    StopReading();
    if (list_ && IsWindow(list_)) {
        SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
        SetWindowLongPtrW(list_, GWLP_USERDATA, 0);
    }
}

void FolderList::Create(HWND parent, int id) {
    // The list draws from chain_ and subfolders_; its rows hold the folders'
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

bool FolderList::SetPath(std::wstring_view path) {
    std::wstring folder = FullFolderPath(path);
    if (folder.empty()) return false;
    if (!path_.empty() && SamePath(folder, path_)) return true;
    if (!reader_->CanRead(folder)) return false;

    StopReading();
    chain_ = ChainOf(folder);
    subfolders_.clear();
    path_ = std::move(folder);
    typeAhead_.Clear();
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    for (int row = 0; row < Count(); ++row) {
        const std::wstring text = TextAt(row);
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(list_, LB_SETTOPINDEX, 0, 0);
    SendMessageW(list_, LB_SETCURSEL, chain_.size() - 1, 0);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    StartReading();
    if (onChange_) onChange_();
    return true;
}

void FolderList::StartReading() {
    reading_ = std::make_shared<Read>();
    ++generation_;
    if (drawn_) {
        LaunchRead();
    } else {
        // A window started minimized is not drawn until it is restored;
        // its list is filled all the same.
        SetTimer(list_, kStartReadingTimer, kUndrawnStartMs, nullptr);
    }
}

void FolderList::LaunchRead() {
    if (!reading_ || reading_->launched) return;
    reading_->launched = true;
    const auto work = [read = reading_, generation = generation_, reader = reader_, folder = path_, list = list_] {
        std::optional<std::vector<std::wstring>> names = reader->Read(folder, read->stop.get_token());
        if (names) std::sort(names->begin(), names->end(), ExplorerLess());
        const std::lock_guard<std::mutex> held(read->lock);
        if (read->stop.stop_requested()) return;
        read->subfolders = std::move(names);
        PostMessageW(list, kSubfoldersRead, generation, 0);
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

void FolderList::StopReading() {
    if (!reading_) return;
    {
        const std::lock_guard<std::mutex> held(reading_->lock);
        reading_->stop.request_stop();
    }
    reading_.reset();
}

void FolderList::TakeSubfolders(WPARAM generation) {
    if (!reading_ || generation != generation_) return;
    std::optional<std::vector<std::wstring>> names;
    {
        const std::lock_guard<std::mutex> held(reading_->lock);
        names = std::move(reading_->subfolders);
    }
    reading_.reset();
    // A folder that can no longer be read shows no subfolders.
    if (!names || names->empty()) return;
    subfolders_ = std::move(*names);
    // Added below the chain: the highlighted row and the rows on the screen
    // stay as they were.
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    const std::size_t rows = chain_.size() + subfolders_.size();
    // Room for the rows and their texts at once, not row by row.
    SendMessageW(list_, LB_INITSTORAGE, static_cast<WPARAM>(subfolders_.size()),
                 static_cast<LPARAM>(rows) * 32);
    for (const std::wstring& name : subfolders_) {
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
}

std::wstring FolderList::TextAt(int row) const {
    if (row < 0 || row >= Count()) return {};
    const auto index = static_cast<std::size_t>(row);
    if (index >= chain_.size()) return subfolders_[index - chain_.size()];
    if (index == 0) return chain_[0];
    const std::wstring& folder = chain_[index];
    return folder.substr(folder.rfind(L'\\') + 1);
}

std::wstring FolderList::FolderAt(int row) const {
    if (row < 0 || row >= Count()) return {};
    const auto index = static_cast<std::size_t>(row);
    if (index < chain_.size()) return chain_[index];
    return JoinPath(path_, subfolders_[index - chain_.size()]);
}

int FolderList::DepthAt(int row) const {
    return std::min(row, static_cast<int>(chain_.size()));
}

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
    const std::string& prefix = typeAhead_.Add(WideToUtf8(typed), timeMs, GetDoubleClickTime());
    for (std::size_t i = 0; i < subfolders_.size(); ++i) {
        if (facts::StartsWithTyped(WideToUtf8(subfolders_[i]), prefix)) {
            Highlight(static_cast<int>(chain_.size() + i));
            return;
        }
    }
    // Nothing starts so: the highlight stays where it is.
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

    const bool inChain = static_cast<std::size_t>(row) < chain_.size();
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
            folders.StopReading();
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
