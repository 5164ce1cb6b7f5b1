#include "ui/qt/text_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>

namespace velmoric::qt {

namespace {

// What assistive technology reads of a text box: what Qt's own line edit
// gives, but for the text's attributes. Qt 6.4 gives every character a run
// of attributes of its own that ends where it starts; Orca joins the runs to
// find the text to speak and loses the last character ("10 selected" for
// 100). Here the text is one run from its start to its end.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        // The name is the caption of the label whose buddy the box is.
        if (t == QAccessible::Value) return Box()->text();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            Box()->setText(text);
        } else {
            QAccessibleWidget::setText(t, text);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        st.readOnly = Box()->isReadOnly();
        st.editable = !st.readOnly;
        st.selectableText = true;
        st.focusable = true;
        return st;
    }

    // The text as one run of attributes, none of them set.
    QString attributes(int offset, int* start, int* end) const override {
        if (offset < 0 || offset > characterCount()) {
            *start = *end = -1;
        } else {
            *start = 0;
            *end = characterCount();
        }
        return {};
    }

    QString text(int start, int end) const override { return Box()->text().mid(start, end - start); }
    int characterCount() const override { return int(Box()->text().size()); }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Box()->hasSelectedText()) return;
        *start = Box()->selectionStart();
        *end = *start + Box()->selectionLength();
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Box()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) Box()->setSelection(start, end - start);
    }
    void scrollToSubstring(int start, int end) override {
        Box()->setCursorPosition(end);
        Box()->setCursorPosition(start);
    }

    QRect characterRect(int offset) const override {
        const QString text = Box()->text();
        if (offset < 0 || offset >= text.size()) return {};
        const QFontMetrics metrics = Box()->fontMetrics();
        const QRect cursor = Box()->CaretRect();
        // The caret's place, less the advance of the text between it and
        // the character.
        const int caret = Box()->cursorPosition();
        const int x = cursor.center().x() + metrics.horizontalAdvance(text.left(offset)) -
                      metrics.horizontalAdvance(text.left(caret));
        const QRect local(x, cursor.top(), metrics.horizontalAdvance(text.mid(offset, 1)), cursor.height());
        return QRect(Box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Box()->mapFromGlobal(point);
        if (!Box()->rect().contains(local)) return -1;
        return Box()->cursorPositionAt(local);
    }

    // A box holds one line: a line, a sentence and a paragraph are its
    // whole text; characters and words are found as QTextBoundaryFinder
    // finds them.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        const QString text = Box()->text();
        const int length = int(text.size());
        *start = *end = -1;
        if (offset < 0 || offset > length) return {};
        if (type != QAccessible::CharBoundary && type != QAccessible::WordBoundary) {
            *start = 0;
            *end = length;
            return text;
        }
        if (offset == length) {
            *start = *end = length;
            return {};
        }
        QTextBoundaryFinder finder(type == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                                                                     : QTextBoundaryFinder::Word,
                                   text);
        finder.setPosition(offset);
        const qsizetype from = finder.isAtBoundary() ? offset : finder.toPreviousBoundary();
        finder.setPosition(offset);
        const qsizetype to = finder.toNextBoundary();
        *start = int(from < 0 ? 0 : from);
        *end = int(to < 0 ? length : to);
        return text.mid(*start, *end - *start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        int at = 0;
        int atEnd = 0;
        textAtOffset(offset, type, &at, &atEnd);
        *start = *end = -1;
        if (at <= 0) return {};
        return textAtOffset(at - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        int at = 0;
        int atEnd = 0;
        textAtOffset(offset, type, &at, &atEnd);
        *start = *end = -1;
        if (atEnd < 0 || atEnd >= characterCount()) return {};
        return textAtOffset(atEnd, type, start, end);
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (Box()->isReadOnly()) return;
        QString value = Box()->text();
        value.replace(start, end - start, text);
        Box()->setText(value);
    }

private:
    TextBox* Box() const { return static_cast<TextBox*>(widget()); }
};

QAccessibleInterface* TextBoxAccessibleOf(const QString& className, QObject* object) {
    if (className != QLatin1String(TextBox::staticMetaObject.className())) return nullptr;
    auto* box = qobject_cast<TextBox*>(object);
    return box ? new TextBoxAccessible(box) : nullptr;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    // Qt keeps one of each factory, however often it is given, until the
    // application ends.
    QAccessible::installFactory(TextBoxAccessibleOf);
}

// QLineEdit moves its caret (and, on Tab, selects its text) as it takes the
// focus, and Qt 6.4 tells assistive technology so before it tells it of the
// focus. Orca follows the caret into the box without a word and takes the
// focus event that comes after for one it has already heard: a box reached
// with Tab is never announced. A focus event of the box's own sent before
// its caret's does not help: Orca finds Qt's, still to come, in its queue
// and drops the first as a duplicate. So the box does what QLineEdit does
// on taking the focus only once Qt has told of the focus, when the window
// next turns to its events; Orca then reads the box's name and role first,
// and its text after.
void TextBox::focusInEvent(QFocusEvent* event) {
    const unsigned focus = ++focusCount_;
    const Qt::FocusReason reason = event->reason();
    QMetaObject::invokeMethod(
        this,
        [this, focus, reason] {
            if (focus != focusCount_ || !hasFocus()) return;
            QFocusEvent later(QEvent::FocusIn, reason);
            QLineEdit::focusInEvent(&later);
        },
        Qt::QueuedConnection);
    event->accept();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    ++focusCount_;
    QLineEdit::focusOutEvent(event);
}

}  // namespace velmoric::qt
