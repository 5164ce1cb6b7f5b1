#include "win32/message_box.h"

#include <string>
#include <utility>

#include "win32/text.h"
#include "window_facts.h"

namespace velmoric::win32 {

namespace {

MessagePresenter& Presenter() {
    static MessagePresenter presenter = ShowStandardMessageBox;
    return presenter;
}

}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    if (!presenter) presenter = ShowStandardMessageBox;
    return std::exchange(Presenter(), std::move(presenter));
}

void ShowStandardMessageBox(HWND owner, std::wstring_view title, std::wstring_view text) {
    const std::wstring ownTitle(title);
    const std::wstring ownText(text);
    MessageBoxW(owner, ownText.c_str(), ownTitle.c_str(), MB_OK);
}

void ShowMessageBox(HWND owner, std::wstring_view text) {
    // A copy, so that a presenter may replace itself while it runs.
    const MessagePresenter presenter = Presenter();
    static const std::wstring title = Utf8ToWide(facts::kMessageTitle);
    presenter(owner, title, text);
}

}  // namespace velmoric::win32
