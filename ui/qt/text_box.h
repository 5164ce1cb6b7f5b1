// A text box of the window: a QLineEdit that tells assistive technology that
// it has the focus before it says anything about its caret.
#pragma once

#include <QLineEdit>

namespace velmoric::qt {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace velmoric::qt
