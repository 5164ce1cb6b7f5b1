#include "qt/message_box.h"

#include <QMessageBox>
#include <utility>

#include "window_facts.h"

namespace velmoric::qt {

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

void ShowStandardMessageBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowMessageBox(QWidget* parent, const QString& text) {
    // A copy, so that a presenter may replace itself while it runs.
    const MessagePresenter presenter = Presenter();
    static const QString title =
        QString::fromUtf8(facts::kMessageTitle.data(), static_cast<qsizetype>(facts::kMessageTitle.size()));
    presenter(parent, title, text);
}

}  // namespace velmoric::qt
