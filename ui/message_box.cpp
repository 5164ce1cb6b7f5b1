/*
 * Sends each message the window shows through one replaceable presenter, kept in a function-local
 * static that starts as the standard Qt box. SetMessagePresenter swaps it in and returns the one
 * it replaced.
 */
#include "message_box.h"

#include <QMessageBox>
#include <utility>

namespace velmoric {

namespace {

MessagePresenter& Presenter() {
    static MessagePresenter presenter = ShowStandardMessageBox;
    return presenter;
}

}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    // An empty presenter puts the standard box back, so ShowMessageBox does not call an empty
    // function.
    if (!presenter) presenter = ShowStandardMessageBox;
    return std::exchange(Presenter(), std::move(presenter));
}

void ShowStandardMessageBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // Plain text, so any markup in a message shows as typed.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowMessageBox(QWidget* parent, const QString& text) {
    // A copy, so that a presenter may replace itself while it runs.
    const MessagePresenter presenter = Presenter();
    presenter(parent, kMessageTitle, text);
}

}  // namespace velmoric
