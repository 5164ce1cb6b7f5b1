#include "qt/text_box.h"

#include <QAccessible>
#include <QFocusEvent>

namespace velmoric::qt {

// QLineEdit moves its caret (and, on Tab, selects its text) as it takes the
// focus, and Qt tells assistive technology so before it tells it of the
// focus. Orca then follows the caret to the box without a word and takes the
// focus event that comes after for one it has already seen: a box reached
// with Tab is never announced. Saying first that the box has the focus makes
// Orca read its name (the label's caption) and role; Qt's own focus event
// that follows repeats it, which Orca passes over.
void TextBox::focusInEvent(QFocusEvent* event) {
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    QLineEdit::focusInEvent(event);
}

}  // namespace velmoric::qt
