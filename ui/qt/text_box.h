// A text box of the window: a QLineEdit that a screen reader names as it is
// reached and whose text it reads whole.
#pragma once

#include <QLineEdit>

namespace velmoric::qt {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    // Where the caret is drawn, in the box's coordinates.
    QRect CaretRect() const { return cursorRect(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Counts the focus changes, so that a focus-in put off until after Qt
    // has told of the focus runs only while that focus lasts.
    unsigned focusCount_ = 0;
};

}  // namespace velmoric::qt
