// Every message of the program goes through here. By default it is a modal
// box owned by the window, with the program's title, the text, an OK button
// and no icon; tests put a recorder in its place so that nothing blocks.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace velmoric::win32 {

// Shows one message and returns once it has been dismissed.
using MessagePresenter = std::function<void(HWND owner, std::wstring_view title, std::wstring_view text)>;

// Puts presenter in place of the current one and returns the one it
// replaces. An empty presenter brings back the standard box.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// The box itself: MessageBoxW with OK only, no icon, modal to owner.
void ShowStandardMessageBox(HWND owner, std::wstring_view title, std::wstring_view text);

// Shows text under the message title through the presenter in place.
void ShowMessageBox(HWND owner, std::wstring_view text);

}  // namespace velmoric::win32
