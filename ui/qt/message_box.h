// Every message of the program goes through here. By default it is a modal
// box with the program's title, the text, an OK button and no icon; tests
// put a recorder in its place so that nothing blocks.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velmoric::qt {

// Shows one message and returns once it has been dismissed.
using MessagePresenter = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

// Puts presenter in place of the current one and returns the one it
// replaces. An empty presenter brings back the standard box.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// The modal box itself: title, text, OK and no icon.
void ShowStandardMessageBox(QWidget* parent, const QString& title, const QString& text);

// Shows text under the message title through the presenter in place.
void ShowMessageBox(QWidget* parent, const QString& text);

}  // namespace velmoric::qt
