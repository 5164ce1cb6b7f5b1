// The main window: its controls, captions, layout, focus and keys.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <memory>

#include "tests/qt/qt_test_support.h"
#include "ui/qt/velmoric_window.h"

using velmoric::qt::Velmoric;
using namespace velmoric::qt::testing;

namespace {

// The object names of the five line edits; each must exist, start with no text and show no
// placeholder.
const QStringList kBoxes = {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text3"),
                            QStringLiteral("Text4"), QStringLiteral("Text5")};
// Every control that shows a caption: the five labels and the two buttons, which captionsFitWhole
// measures one by one.
const QStringList kCaptioned = {QStringLiteral("Label1"), QStringLiteral("Label2"), QStringLiteral("Label3"),
                                QStringLiteral("Label4"), QStringLiteral("Label5"), QStringLiteral("Command1"),
                                QStringLiteral("Command2")};

// A label's or push button's text; any other control, such as the combo box, the list or a line
// edit, gives an empty string, which is the caption controlPlacesAndCaptions expects for those
// rows.
QString Caption(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) return button->text();
    return {};
}

// The room a control gives its caption, as its style draws it.
QRect CaptionRect(const QWidget* control) {
    // A button's text gets only the contents rect its style computes, inside the bevel and
    // margins, so the option is filled from the button as it would be for painting; the button's
    // whole rect would overstate the room.
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    // A label draws inside its contents rect, which leaves out any frame and margin.
    return control->contentsRect();
}

}  // namespace

// Each slot gets a fresh window from init, which cleanup destroys, so focus, typed text and fonts
// from one test do not reach the next.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsEmptyWithFocusOnConvert();
    void titleAndFrame();
    void controlPlacesAndCaptions_data();
    void controlPlacesAndCaptions();
    void captionsFitWhole_data();
    void captionsFitWhole();
    void tabOrderForwardAndBack();
    void labelsNameTheirBoxes();
    void enterAndEscapePressNoButton_data();
    void enterAndEscapePressNoButton();
    void spacePressesFocusedButton();
    void resizingKeepsEveryControlInPlace();
    void iconHasItsThreeImages();

private:
    template <typename T = QWidget>
    T* Control(const QString& name) {
        return window_->findChild<T*>(name);
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<Velmoric> window_;
};

void WindowTest::init() {
    // The order matters: the temporary folder must exist before it is made the working folder, and
    // the recorder must be in place before the window is built, so a message raised during
    // construction is recorded rather than shown.
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    working_ = std::make_unique<WorkingFolder>(folder_->path());
    messages_ = std::make_unique<MessageRecorder>();
    const QString root = folder_->path();
    // The window is given a callable that returns only the temporary folder's path;
    // startsEmptyWithFocusOnConvert expects the window's folder path to be that folder.
    window_ = std::make_unique<Velmoric>([root] { return QStringList{root}; });
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Teardown runs in reverse: the window goes before the recorder it reports through, the recorder
// then restores the previous presenter, and the old working folder is restored before the
// temporary folder is deleted, so that folder is no longer current when it goes.
void WindowTest::cleanup() {
    window_.reset();
    messages_.reset();
    working_.reset();
    folder_.reset();
}

void WindowTest::startsEmptyWithFocusOnConvert() {
    for (const QString& name : kBoxes) {
        const auto* box = Control<QLineEdit>(name);
        QVERIFY2(box, qPrintable(name));
        QVERIFY2(box->text().isEmpty(), qPrintable(name));
        QVERIFY2(box->placeholderText().isEmpty(), qPrintable(name));
    }
    // Command1 is the button captioned 変換; it holds focus from the start, which the tab and Space
    // tests also start from.
    QCOMPARE(QApplication::focusWidget(), Control(QStringLiteral("Command1")));
    QVERIFY(window_->outputPath.empty());
    QVERIFY(window_->templatePath.empty());
    // FolderPath returns a std::string, so the native canonical path is converted with toStdString
    // before comparing.
    QCOMPARE(window_->FolderPath(), Native(folder_->path()).toStdString());
    QVERIFY(messages_->texts.isEmpty());
}

void WindowTest::titleAndFrame() {
    QCOMPARE(window_->objectName(), QStringLiteral("Velmoric"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Velmoric Ver 1.00 by Ferrowby"));
    // At 15 twips a pixel, 6135 / 15 = 409 and 4695 / 15 = 313.
    QCOMPARE(window_->size(), QSize(409, 313));  // 6135 x 4695 twips

    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(window_->isWindow());
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // A minimize button but no maximize one, and no fixed-size dialog frame.
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::MSWindowsFixedSizeDialogHint));
    // The border is sizable: no fixed size.
    QVERIFY(window_->minimumSize() != window_->maximumSize());
}

// Each row's tag is a control's object name: controlPlacesAndCaptions finds the control through
// currentDataTag, so a tag must match the name exactly.
void WindowTest::controlPlacesAndCaptions_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    const auto row = [](const char* name, const char* kind, const QString& caption, QRect twips) {
        QTest::newRow(name) << QString::fromLatin1(kind) << caption << twips;
    };
    // Positions and sizes are in twips; every value here divides by 15 exactly, so truncating
    // division loses nothing, e.g. Drive1 becomes QRect(8, 8, 185, 20).
    row("Drive1", "QComboBox", {}, {120, 120, 2775, 300});
    row("Dir1", "QListView", {}, {120, 480, 2775, 3450});
    row("Label1", "QLabel", QStringLiteral("直径 (小)"), {3000, 600, 735, 255});
    row("Text1", "QLineEdit", {}, {4200, 480, 1695, 375});
    // This caption opens with a full-width parenthesis and closes with an ASCII one; the
    // comparison is exact.
    row("Label4", "QLabel", QStringLiteral("直径（大)"), {3000, 1320, 735, 255});
    row("Text4", "QLineEdit", {}, {4200, 1200, 1695, 375});
    row("Label3", "QLabel", QStringLiteral("ピッチ"), {3000, 2040, 615, 255});
    row("Text2", "QLineEdit", {}, {3840, 2040, 2055, 375});
    row("Label5", "QLabel", QStringLiteral("羽根長さ"), {3000, 2640, 735, 255});
    row("Text5", "QLineEdit", {}, {3840, 2520, 2055, 375});
    row("Label2", "QLabel", QStringLiteral("出力ファイル名"), {3000, 3120, 1215, 255});
    row("Text3", "QLineEdit", {}, {3000, 3480, 3015, 375});
    // U+3000 is the ideographic space, so each button caption is two characters with a full-width
    // space between them.
    row("Command1", "QPushButton", QStringLiteral("変\u3000換"), {1440, 4080, 1215, 495});
    row("Command2", "QPushButton", QStringLiteral("終\u3000了"), {3480, 4080, 1215, 495});
}

void WindowTest::controlPlacesAndCaptions() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    const QWidget* control = Control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    // On failure the control's real class name is printed.
    QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
    // Checking that the window is the parent makes geometry window-relative, which the twips
    // comparison assumes; e.g. Text1 at 4200, 480, 1695, 375 must be QRect(280, 32, 113, 25).
    QCOMPARE(control->parentWidget(), window_.get());
    // 15 twips to a pixel at 96 dots per inch.
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    // Empty for the combo box, the list and the line edits.
    QCOMPARE(Caption(control), caption);
}

void WindowTest::captionsFitWhole_data() {
    // 0 stands for keeping the application font as it is; any other value is a pixel size set
    // before the window is rebuilt.
    QTest::addColumn<int>("systemPixelSize");
    // The window's layout was made for a 12-pixel font; larger system fonts
    // must not clip a caption either.
    QTest::newRow("system font") << 0;
    QTest::newRow("12 px") << 12;
    QTest::newRow("16 px") << 16;
    QTest::newRow("24 px") << 24;
}

void WindowTest::captionsFitWhole() {
    QFETCH(int, systemPixelSize);
    const QFont systemFont = QApplication::font();
    // With a size given, the application font is replaced and the window built again, so its
    // controls start out with the larger font; assigning window_ destroys the window made in init.
    if (systemPixelSize > 0) {
        QFont larger = systemFont;
        larger.setPixelSize(systemPixelSize);
        QApplication::setFont(larger);
        window_ = std::make_unique<Velmoric>();
    }

    for (const QString& name : kCaptioned) {
        const QWidget* control = Control(name);
        QVERIFY2(control, qPrintable(name));
        const QString caption = Caption(control);
        // A single line created with no width set does not wrap, so naturalTextWidth is the whole
        // caption's width on one line.
        QTextLayout layout(caption, control->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QRect room = CaptionRect(control);
        QVERIFY2(line.naturalTextWidth() <= room.width(),
                 qPrintable(QStringLiteral("%1: %2 px wide in %3").arg(name).arg(line.naturalTextWidth()).arg(room.width())));
        QVERIFY2(line.height() <= room.height(),
                 qPrintable(QStringLiteral("%1: %2 px high in %3").arg(name).arg(line.height()).arg(room.height())));
        // Every character has a glyph of its own: no empty boxes.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // Glyph index 0 is the font's missing-glyph shape, drawn when the font has no glyph
            // for a character.
            QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(name + QStringLiteral(": missing glyph")));
        }
        // Legible still.
        QVERIFY2(QFontInfo(control->font()).pixelSize() >= 8, qPrintable(name));
    }
    // The original application font is restored; the rebuilt window stays until cleanup.
    QApplication::setFont(systemFont);
}

// Focus starts on Command1, so nine Tab presses visit all nine focusable controls and end back on
// Command1; the labels take no focus and so never appear.
void WindowTest::tabOrderForwardAndBack() {
    const QStringList forward = {QStringLiteral("Command2"), QStringLiteral("Drive1"), QStringLiteral("Text1"),
                                 QStringLiteral("Text3"),    QStringLiteral("Dir1"),   QStringLiteral("Text2"),
                                 QStringLiteral("Text4"),    QStringLiteral("Text5"),  QStringLiteral("Command1")};
    QStringList walked;
    for (qsizetype i = 0; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, forward);

    // Going back from Command1 reverses forward without its last entry, then wraps to Command1:
    // Text5, Text4, Text2, Dir1, Text3, Text1, Drive1, Command2, Command1.
    QStringList backward(forward.crbegin() + 1, forward.crend());
    backward << QStringLiteral("Command1");
    walked.clear();
    for (qsizetype i = 0; i < backward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, backward);
}

void WindowTest::labelsNameTheirBoxes() {
    // The pairs are not in numeric order: Label2, 出力ファイル名, names Text3, and Label3, ピッチ, names
    // Text2.
    const std::pair<const char*, const char*> pairs[] = {
        {"Label1", "Text1"}, {"Label2", "Text3"}, {"Label3", "Text2"}, {"Label4", "Text4"}, {"Label5", "Text5"},
    };
    for (const auto& [labelName, boxName] : pairs) {
        const auto* label = Control<QLabel>(QLatin1String(labelName));
        QWidget* box = Control(QLatin1String(boxName));
        QVERIFY(label && box);
        QCOMPARE(label->buddy(), box);
        // The buddy gets focus through the label's mnemonic, while the label itself stays out of
        // the tab order.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        QVERIFY(accessible);
        // The box's accessible name comes from the label's text.
        QCOMPARE(accessible->text(QAccessible::Name), label->text());
    }
}

void WindowTest::enterAndEscapePressNoButton_data() {
    QTest::addColumn<QString>("focused");
    // One row per focusable control; each gets Return, Enter and Escape in turn.
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Drive1", "Command1", "Command2"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void WindowTest::enterAndEscapePressNoButton() {
    QFETCH(QString, focused);
    // With a file name and every dimension typed, a pressed Convert would
    // write a drawing and say so.
    const std::pair<const char*, const char*> typed[] = {
        {"Text1", "100"}, {"Text4", "300"}, {"Text2", "150"}, {"Text5", "1000"}, {"Text3", "part"}};
    for (const auto& [name, text] : typed) Control<QLineEdit>(QLatin1String(name))->setText(QLatin1String(text));
    // Spies on both buttons' clicked signals; a button pressed by a default or cancel key would
    // emit it.
    QSignalSpy convert(Control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked);
    QSignalSpy exit(Control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked);

    QWidget* target = Control(focused);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Each key goes to the focused control, which must neither press a button nor close the
        // window.
        QTest::keyClick(target, key);
    }
    QCOMPARE(convert.count(), 0);
    QCOMPARE(exit.count(), 0);
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(window_->isVisible());
    // The checked file is the typed name with .dxf in the temporary folder, which init made the
    // working folder.
    QVERIFY(!QFileInfo::exists(QDir(folder_->path()).filePath(QStringLiteral("part.dxf"))));
}

void WindowTest::spacePressesFocusedButton() {
    QSignalSpy convert(Control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked);
    // Focus is on Command1 from the start, so Space presses the Convert button exactly once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(convert.count(), 1);
    // Nothing typed, no template: the file name message, then the template's.
    QCOMPARE(messages_->texts, (QStringList{QStringLiteral("ファイル名を入力してください。"),
                                            QStringLiteral("PreData.txtファイルが存在しません")}));
}

void WindowTest::resizingKeepsEveryControlInPlace() {
    // Direct children only: five labels, five boxes, two buttons, the combo box and the list make
    // 14, so any other widget placed on the window fails the count.
    QList<QWidget*> controls = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), 14);
    QList<QRect> places;
    for (const QWidget* control : controls) places << control->geometry();

    // Larger, then smaller than the laid-out area, then back to the start; each control's geometry
    // must match the snapshot taken before any resize, so nothing is laid out anew.
    for (const QSize size : {QSize(800, 600), QSize(200, 150), QSize(409, 313)}) {
        window_->resize(size);
        // Lets the resize and any layout events that follow it be handled before geometries are
        // read.
        QCoreApplication::processEvents();
        // The window takes every size, 200 × 150 included, so its minimum size is no larger than
        // that.
        QCOMPARE(window_->size(), size);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QCOMPARE(controls[i]->geometry(), places[i]);
        }
    }
}

void WindowTest::iconHasItsThreeImages() {
    // Both sizes must be offered by the window's icon itself; the three image files are then
    // checked one by one.
    const QList<QSize> sizes = window_->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));

    const struct {
        const char* file;
        int size;
        int colours;
    } images[] = {
        {":/icons/velmoric-32-mono.png", 32, 2},
        {":/icons/velmoric-32.png", 32, 16},
        {":/icons/velmoric-16.png", 16, 16},
    };
    for (const auto& image : images) {
        const QImage picture(QLatin1String(image.file));
        QVERIFY2(!picture.isNull(), image.file);
        QCOMPARE(picture.size(), QSize(image.size, image.size));
        // colorCount is the colour table's length, and 0 for an image without one, so each file
        // must load as an indexed image with 2 or 16 colours.
        QCOMPARE(picture.colorCount(), image.colours);
    }
}

// QTEST_MAIN builds the application and runs each private slot, with init before and cleanup after
// each; the moc include supplies the metadata through which the slots are found.
QTEST_MAIN(WindowTest)
#include "qt_window_test.moc"
