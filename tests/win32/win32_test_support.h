// Helpers shared by the tests of the Win32 window: temporary folders, the
// working folder, a message recorder in place of the box, real keyboard and
// mouse input, and a window opened the way the program opens it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/path.h"
#include "core/utf16.h"
#include "ui/win32/velmoric_window.h"
#include "ui/win32/message_box.h"

namespace velmoric::win32::testing {

// The root and each folder down to folder, as the folder list's chain holds
// them.
inline std::vector<std::wstring> ChainOf(const std::wstring& folder) {
    std::vector<std::wstring> chain;
    for (const std::string& step : FolderChain(WideToUtf8(folder))) chain.push_back(Utf8ToWide(step));
    return chain;
}

// Lets the window answer everything queued for it, as the program's loop
// does (Tab, Enter and Esc through the dialog manager).
inline void Pump(HWND window) {
    for (int round = 0; round < 3; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Put back for the test that looks for it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            DispatchFor(window, msg);
        }
        Sleep(1);
    }
}

// Lets window answer the input just sent: under Wine a key reaches the
// queue a moment after SendInput returns, later on a busy machine, so the
// queue is pumped until it has stayed empty for 50 ms (two seconds at most).
inline void PumpInput(HWND window) {
    const ULONGLONG start = GetTickCount64();
    ULONGLONG quietSince = start;
    while (GetTickCount64() - quietSince < 50 && GetTickCount64() - start < 2000) {
        if (GetQueueStatus(QS_ALLINPUT) != 0) {
            Pump(window);
            quietSince = GetTickCount64();
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
}

// Lets window answer until done() holds; false after half a minute.
template <typename Done>
bool PumpUntil(HWND window, Done done) {
    for (int waited = 0; !done(); waited += 5) {
        if (waited >= 30000) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump(window);
    }
    return true;
}

// Takes WM_QUIT off the queue; whether there was one.
inline bool TakeQuit() {
    MSG msg;
    bool quit = false;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = true;
    return quit;
}

// A new empty folder in the temporary folder, removed with all it holds.
class TempFolder {
public:
    explicit TempFolder(std::wstring_view parent = {}) {
        static int made = 0;
        std::wstring base(parent);
        if (base.empty()) {
            wchar_t temp[MAX_PATH + 1] = {};
            GetTempPathW(MAX_PATH + 1, temp);
            base = temp;
        }
        if (base.back() != L'\\') base += L'\\';
        path_ = base + L"velmoric-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }

    // Makes each folder (relative, '\' separated) with its parents.
    void Make(const std::vector<std::wstring>& folders) const {
        for (const std::wstring& folder : folders) std::filesystem::create_directories(*this / folder);
    }
    // Writes a file of the given bytes.
    void Write(std::wstring_view name, std::string_view bytes) const {
        FILE* file = _wfopen((*this / name).c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

private:
    std::wstring path_;
};

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Makes folder the working folder for as long as it lives.
class InFolder {
public:
    explicit InFolder(const std::wstring& folder) {
        wchar_t previous[MAX_PATH + 1] = {};
        GetCurrentDirectoryW(MAX_PATH + 1, previous);
        previous_ = previous;
        EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    }
    ~InFolder() { SetCurrentDirectoryW(previous_.c_str()); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::wstring previous_;
};

// Records every message in place of the box, for as long as it lives.
class MessageRecorder {
public:
    MessageRecorder()
        : previous_(SetMessagePresenter([this](HWND owner, std::wstring_view title, std::wstring_view text) {
              owners.push_back(owner);
              titles.emplace_back(title);
              texts.emplace_back(text);
          })) {}
    ~MessageRecorder() { SetMessagePresenter(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<HWND> owners;
    std::vector<std::wstring> titles;
    std::vector<std::wstring> texts;

private:
    MessagePresenter previous_;
};

// Every window test: a fresh working folder the test runs in, and the
// messages recorded in place of the box.
class WindowFixture : public ::testing::Test {
protected:
    TempFolder work;
    InFolder workingFolder{work.Path()};
    MessageRecorder messages;
};

// The drive letter that scripts/test-windows maps to a folder of its own
// for these tests ("R:\"), or empty.
inline std::wstring TestDrive() {
    wchar_t letter[8] = {};
    if (GetEnvironmentVariableW(L"VELMORIC_TEST_DRIVE", letter, 8) == 0 || letter[0] == L'\0') return {};
    return std::wstring(1, letter[0]) + L":\\";
}

// A drive letter that names no drive.
inline std::wstring UnmappedDrive() {
    const DWORD drives = GetLogicalDrives();
    for (int letter = 'Y' - 'A'; letter >= 'D' - 'A'; --letter) {
        if (!(drives & (1u << letter))) return std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":\\";
    }
    return {};
}

// The working folder's drive, the test drive and an unmapped letter.
inline std::vector<std::wstring> TestDrives() {
    std::vector<std::wstring> drives = {L"C:\\", UnmappedDrive()};
    if (!TestDrive().empty()) drives.push_back(TestDrive());
    return drives;
}

// The name of the control that has the focus, or "".
inline std::string FocusedName(const Velmoric& window) {
    const HWND focus = GetFocus();
    for (const facts::Control& control : facts::kControls) {
        if (window.Control(control.name) == focus) return std::string(control.name);
    }
    return "";
}

// Presses and releases a key as the keyboard does, with Shift held when
// asked, and lets the window answer.
inline void PressKey(HWND window, WORD key, bool shift = false) {
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD code, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (shift) add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift) add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpInput(window);
}

// The rectangle of a control in its parent's client coordinates.
inline RECT PlaceInParent(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Types text as the keyboard, or an input method committing it, does: one
// UTF-16 unit at a time (VK_PACKET, which becomes WM_CHAR), and lets the
// window answer.
inline void TypeText(HWND window, std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (const wchar_t unit : text) {
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpInput(window);
}

// Lets the window answer until the folder list holds the current folder's
// subfolders; false when they have not come within a minute.
inline bool WaitForSubfolders(Velmoric& window) {
    for (int waited = 0; window.Dir1().Reading(); waited += 5) {
        if (waited >= 60000) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Pump(window.Handle());
    }
    return true;
}

// Opens the window as the program does: created, shown, active; the folder
// list reads subfolders through folders (the file system's when empty).
// Returns once the window has been drawn, whether or not they have come.
inline std::unique_ptr<Velmoric> OpenWindowReading(std::shared_ptr<const facts::SubfolderReader> folders,
                                                   DriveSource drives = TestDrives) {
    auto window = std::make_unique<Velmoric>(std::move(drives), GetModuleHandleW(nullptr), std::move(folders));
    ShowWindow(window->Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(window->Handle());
    UpdateWindow(window->Handle());
    Pump(window->Handle());
    return window;
}

// Opens the window as the program does, and waits for the folder list's
// subfolders.
inline std::unique_ptr<Velmoric> OpenWindow(DriveSource drives = TestDrives) {
    auto window = OpenWindowReading({}, std::move(drives));
    EXPECT_TRUE(WaitForSubfolders(*window)) << "the working folder's subfolders did not come";
    return window;
}

inline std::wstring Text(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A template with the opening a drawing needs.
inline constexpr std::string_view kTemplate = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";

}  // namespace velmoric::win32::testing
