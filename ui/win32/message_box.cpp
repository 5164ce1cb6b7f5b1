/*
 * Routes every message through one replaceable presenter, at start the standard MessageBoxW box;
 * ShowMessageBox hands the presenter in place the owner, the program's title and the text.
 */
#include "ui/win32/message_box.h"

#include <string>
#include <utility>

#include "ui/facts/presenter_slot.h"
#include "core/utf16.h"
#include "ui/facts/window_facts.h"

namespace velmoric::win32 {

namespace {

facts::PresenterSlot<MessagePresenter> presenters(ShowStandardMessageBox);

}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) { return presenters.Replace(std::move(presenter)); }

void ShowStandardMessageBox(HWND owner, std::wstring_view title, std::wstring_view text) {
    // Owned copies, since a view need not end in a null character.
    const std::wstring ownTitle(title);
    const std::wstring ownText(text);
    MessageBoxW(owner, ownText.c_str(), ownTitle.c_str(), MB_OK);
}

void ShowMessageBox(HWND owner, std::wstring_view text) {
    const MessagePresenter presenter = presenters.Current();
    static const std::wstring title = Utf8ToWide(facts::kMessageTitle);
    presenter(owner, title, text);
}

}  // namespace velmoric::win32
