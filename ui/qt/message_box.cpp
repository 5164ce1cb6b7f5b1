/*
 * Every message goes through one replaceable presenter, held in a slot that starts with the
 * standard box. ShowMessageBox reads the presenter in place at each call and passes it the
 * program's message title with the text.
 */
#include "ui/qt/message_box.h"

#include <QMessageBox>
#include <utility>

#include "ui/facts/presenter_slot.h"
#include "ui/facts/window_facts.h"

namespace velmoric::qt {

namespace {

facts::PresenterSlot<MessagePresenter> presenters(ShowStandardMessageBox);

}  // namespace

MessagePresenter SetMessagePresenter(MessagePresenter presenter) { return presenters.Replace(std::move(presenter)); }

void ShowStandardMessageBox(QWidget* parent, const QString& title, const QString& text) {
    // Plain text, so markup in a message shows as typed; application modal, so no window of the
    // program takes input until OK.
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowMessageBox(QWidget* parent, const QString& text) {
    const MessagePresenter presenter = presenters.Current();
    static const QString title =
        QString::fromUtf8(facts::kMessageTitle.data(), static_cast<qsizetype>(facts::kMessageTitle.size()));
    presenter(parent, title, text);
}

}  // namespace velmoric::qt
