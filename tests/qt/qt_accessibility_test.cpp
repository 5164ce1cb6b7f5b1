// What assistive technology reads of the window, asked in the program as the
// AT-SPI bridge asks it: the names of the lists, the labels of the boxes,
// and the rows of both lists.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/qt/velmoric_window.h"
#include "tests/qt/qt_test_support.h"

using velmoric::qt::Velmoric;
using namespace velmoric::qt::testing;

namespace {

// Ends the whole run with qFatal, naming the object, when it has no accessible interface, as every
// caller uses the interface at once.
QAccessibleInterface* Accessible(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    if (!accessible) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return accessible;
}

// One accessible child as a screen reader meets it: the name it speaks and whether it carries the
// selected state.
struct Row {
    QString name;
    bool selected;
};

// The accessible children of a list, as a screen reader reads them.
QList<Row> Rows(QAccessibleInterface* list) {
    QList<Row> rows;
    // Rows follow the list's child order, which the tests compare with the order the list shows.
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* row = list->child(i);
        rows.append({row->text(QAccessible::Name), bool(row->state().selected)});
    }
    return rows;
}

// The value of a combo box and the text that a screen reader reads as its
// value, which must agree.
QString ValueOf(QAccessibleInterface* combo) {
    // Gives a marker string instead of failing, so that a QCOMPARE against a root prints which
    // check went wrong: no text interface, or text that differs from the Value.
    QAccessibleTextInterface* text = combo->textInterface();
    if (!text) return QStringLiteral("<no text>");
    const QString value = combo->text(QAccessible::Value);
    // The text is read from offset 0 to characterCount, the whole of it, before it is compared
    // with the value.
    return text->text(0, text->characterCount()) == value ? value : QStringLiteral("<text differs from value>");
}

QStringList Names(const QList<Row>& rows) {
    QStringList names;
    for (const Row& row : rows) names << row.name;
    return names;
}

QStringList Selected(const QList<Row>& rows) {
    QStringList names;
    for (const Row& row : rows) {
        if (row.selected) names << row.name;
    }
    return names;
}

// The names the folder list gives the chain from the root to folder.
QStringList Chain(const QString& folder) {
    // The canonical path resolves any link in the temporary folder's path. SkipEmptyParts drops
    // the empty part before the leading slash, so /tmp/x/r9/jobs gives "/", "tmp", "x", "r9",
    // "jobs" once "/" is put first.
    QStringList chain = QFileInfo(folder).canonicalFilePath().split(u'/', Qt::SkipEmptyParts);
    chain.prepend(QStringLiteral("/"));
    return chain;
}

}  // namespace

// QTEST_MAIN runs each private slot as a test, calling init before it and cleanup after it. A slot
// with a _data partner runs once for each row that partner adds.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsAreNamed_data();
    void listsAreNamed();
    void boxesAreReadByTheirLabels();
    void folderRowsReadFolderNames_data();
    void folderRowsReadFolderNames();
    void driveRowsReadRootsAndFollowTheSelection();
    void driveListOpensAndClosesOnRequest();
    void boxTextIsReadWhole_data();
    void boxTextIsReadWhole();
    void tabStillSelectsTheBoxText();
    void folderListTellsWhereTheDrawingGoes();
    void folderRowsTellTheOpenChain_data();
    void folderRowsTellTheOpenChain();

private:
    // Opens the window in the folder work below the temporary folder, with
    // the roots r10, r9 and R2 below it offered as drives.
    void OpenWindow(const QString& work);
    // name may hold a slash, as "r9/jobs" does; the canonical form matches the paths the window
    // shows.
    QString Root(const char* name) const {
        return QFileInfo(folder_->path()).canonicalFilePath() + u'/' + QLatin1String(name);
    }
    // Finds a control by its object name in the window, such as "Dir1" or "Text1".
    QWidget* Control(const QString& name) const { return window_->findChild<QWidget*>(name); }

    // Made in this order and reset by cleanup in the reverse order, so the window goes before the
    // folders it shows.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Velmoric> window_;
};

// Makes the roots afresh for each test but opens no window, so a test can add subfolders before
// the window first reads them.
void AccessibilityTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(MakeFolders(folder_->path(), {QStringLiteral("r10"), QStringLiteral("r9/jobs"), QStringLiteral("R2")}));
}

void AccessibilityTest::OpenWindow(const QString& work) {
    working_ = std::make_unique<WorkingFolder>(Root(work.toUtf8().constData()));
    const QStringList roots = {Root("r10"), Root("r9"), Root("R2")};
    // The roots come from a function that returns a fixed list in the order r10, r9, R2; the drive
    // list's own order is checked in driveRowsReadRootsAndFollowTheSelection.
    window_ = std::make_unique<Velmoric>([roots] { return roots; });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The list reads its subfolders off the window's thread, so each test waits until Dir1 has
    // them before it reads rows.
    QVERIFY(WaitForSubfolders(*window_->findChild<velmoric::qt::FolderList*>(QStringLiteral("Dir1"))));
}

void AccessibilityTest::cleanup() {
    window_.reset();
    working_.reset();
    folder_.reset();
}

// Each row's tag is the object name of the control it checks, which listsAreNamed looks up through
// currentDataTag. The role is stored as an int for the data column.
void AccessibilityTest::listsAreNamed_data() {
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("Drive1") << int(QAccessible::ComboBox) << QStringLiteral("ドライブ");
    QTest::newRow("Dir1") << int(QAccessible::List) << QStringLiteral("フォルダー");
}

void AccessibilityTest::listsAreNamed() {
    QFETCH(int, role);
    QFETCH(QString, name);
    OpenWindow(QStringLiteral("r9/jobs"));
    QAccessibleInterface* list = Accessible(Control(QString::fromLatin1(QTest::currentDataTag())));
    QCOMPARE(int(list->role()), role);
    QCOMPARE(list->text(QAccessible::Name), name);
    // Each list must hang straight from the window's accessible, with no accessible in between.
    QVERIFY(list->parent() && list->parent()->object() == window_.get());
}

// Each box must be named by its caption and carry exactly one Label relation, to static text of
// that caption. That text must in turn name the box, and only the box, as Labelled.
void AccessibilityTest::boxesAreReadByTheirLabels() {
    OpenWindow(QStringLiteral("r9/jobs"));
    // Captions are compared character for character, so each must be written exactly as the
    // window's label writes it.
    const std::pair<QString, const char*> captions[] = {
        {QStringLiteral("直径 (小)"), "Text1"}, {QStringLiteral("直径（大)"), "Text4"},
        {QStringLiteral("ピッチ"), "Text2"},    {QStringLiteral("羽根長さ"), "Text5"},
        {QStringLiteral("出力ファイル名"), "Text3"},
    };
    for (const auto& [caption, boxName] : captions) {
        QAccessibleInterface* box = Accessible(Control(QLatin1String(boxName)));
        QCOMPARE(box->role(), QAccessible::EditableText);
        QCOMPARE(box->text(QAccessible::Name), caption);

        const auto labels = box->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QAccessibleInterface* label = labels.front().first;
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), caption);

        const auto labelled = label->relations(QAccessible::Labelled);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.front().first->object(), box->object());
    }
}

void AccessibilityTest::folderRowsReadFolderNames_data() {
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QStringList>("shown");
    // ".hidden" is made but not shown. The rest read in number order, 9 before 10 before 2024,
    // with the Japanese name after them; the second row checks a folder with no subfolders.
    QTest::newRow("numbers and Japanese")
        << QStringList{QStringLiteral("2024"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("図面"),
                       QStringLiteral(".hidden")}
        << QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("2024"), QStringLiteral("図面")};
    QTest::newRow("no subfolders") << QStringList{} << QStringList{};
}

void AccessibilityTest::folderRowsReadFolderNames() {
    QFETCH(QStringList, made);
    QFETCH(QStringList, shown);
    QVERIFY(MakeFolders(Root("r9/jobs"), made));
    OpenWindow(QStringLiteral("r9/jobs"));

    auto* folders = static_cast<QAbstractItemView*>(Control(QStringLiteral("Dir1")));
    const QList<Row> rows = Rows(Accessible(folders));
    const QStringList chain = Chain(Root("r9/jobs"));
    // The rows are the open chain from "/" down to jobs, then the subfolders.
    QCOMPARE(Names(rows), chain + shown);
    // Each row reads what the list shows in it.
    QCOMPARE(Names(rows), ShownEntries(*folders));
    // Only the current folder's row, the last of the chain, is selected.
    QCOMPARE(Selected(rows), QStringList{QStringLiteral("jobs")});
}

void AccessibilityTest::driveRowsReadRootsAndFollowTheSelection() {
    OpenWindow(QStringLiteral("r9/jobs"));
    auto* drives = static_cast<QComboBox*>(Control(QStringLiteral("Drive1")));
    QAccessibleInterface* list = Accessible(drives);
    // The combo box exposes one child, its popup list, and parent and index must agree with that
    // in both directions.
    QCOMPARE(list->childCount(), 1);
    QAccessibleInterface* popup = list->child(0);
    QCOMPARE(popup->role(), QAccessible::List);
    QCOMPARE(list->indexOfChild(popup), 0);
    QCOMPARE(popup->parent(), list);

    // The roots were given as r10, r9, R2 but are read in the list's own order.
    QCOMPARE(Names(Rows(popup)), (QStringList{Root("R2"), Root("r9"), Root("r10")}));
    // r9 is selected because the window opened in r9/jobs, which lies below it.
    QCOMPARE(Selected(Rows(popup)), QStringList{Root("r9")});
    QCOMPARE(ValueOf(list), Root("r9"));

    // Chosen with the keyboard, the list closed.
    drives->setFocus();
    // Up moves from r9 to the row above it, R2, without opening the popup.
    QTest::keyClick(drives, Qt::Key_Up);
    QCOMPARE(drives->currentText(), Root("R2"));
    QCOMPARE(Selected(Rows(popup)), QStringList{Root("R2")});
    QCOMPARE(ValueOf(list), Root("R2"));
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("ドライブ"));
    // The folder list opens the root off the window's thread.
    QTRY_VERIFY(!static_cast<velmoric::qt::FolderList*>(Control(QStringLiteral("Dir1")))->Opening());

    // A root that is gone: once that is found, the list goes back, its
    // selected row too.
    QVERIFY(QDir(Root("r10")).removeRecursively());
    // r10 is removed before it is chosen. QTRY_COMPARE is needed because the open fails off the
    // window's thread, and only then does the choice return to R2.
    drives->setCurrentIndex(drives->findText(Root("r10")));
    QTRY_COMPARE(drives->currentText(), Root("R2"));
    QCOMPARE(Selected(Rows(popup)), QStringList{Root("R2")});
}

void AccessibilityTest::driveListOpensAndClosesOnRequest() {
    OpenWindow(QStringLiteral("r9/jobs"));
    auto* drives = static_cast<QComboBox*>(Control(QStringLiteral("Drive1")));
    // The action interface is what a bridge calls to open a combo box's popup.
    QAccessibleActionInterface* actions = Accessible(drives)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

    // The same action toggles: the first call opens the popup and the second closes it.
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(drives->view()->isVisible());
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!drives->view()->isVisible());
    // Opening and closing the popup leaves the chosen root as it was.
    QCOMPARE(drives->currentText(), Root("r9"));
}

void AccessibilityTest::boxTextIsReadWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << QStringLiteral("100");
    QTest::newRow("name") << QStringLiteral("test1");
    QTest::newRow("full-width") << QStringLiteral("１２．５");
    QTest::newRow("one character") << QStringLiteral("7");
    // An empty text has length 0 and gets no selection from selectAll.
    QTest::newRow("empty") << QString();
}

// A screen reader finds the text to speak from the runs of the text's
// attributes and from the line at the caret: both hold the whole text,
// whatever the offset, and the selection is the text selected.
void AccessibilityTest::boxTextIsReadWhole() {
    QFETCH(QString, text);
    OpenWindow(QStringLiteral("r9/jobs"));
    auto* box = static_cast<QLineEdit*>(Control(QStringLiteral("Text1")));
    box->setText(text);
    box->selectAll();
    QAccessibleTextInterface* read = Accessible(box)->textInterface();
    QVERIFY(read);
    // The length counts UTF-16 units, and each full-width character here is one unit, so "１２．５"
    // has length 4.
    const int length = int(text.size());
    QCOMPARE(read->characterCount(), length);
    QCOMPARE(read->text(0, length), text);
    QCOMPARE(Accessible(box)->text(QAccessible::Value), text);
    // Offsets run up to length, the place after the last character.
    for (int offset = 0; offset <= length; ++offset) {
        const QByteArray where = "at offset " + QByteArray::number(offset);
        // -2 is no offset that a text gives, so a value left unwritten shows in the message.
        int start = -2;
        int end = -2;
        read->attributes(offset, &start, &end);
        QVERIFY2(start == 0 && end == length, where + ": attributes run " + QByteArray::number(start) + "-" +
                                                  QByteArray::number(end));
        const QString line = read->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QVERIFY2(line == text && start == 0 && end == length, where + ": line " + line.toUtf8());
    }
    QCOMPARE(read->selectionCount(), length > 0 ? 1 : 0);
    if (length > 0) {
        int start = -2;
        int end = -2;
        read->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, length));
        // A character boundary gives the first character at offset 0, and nothing after the last
        // character.
        QCOMPARE(read->textAtOffset(0, QAccessible::CharBoundary, &start, &end), text.left(1));
        QCOMPARE(read->textAfterOffset(length - 1, QAccessible::CharBoundary, &start, &end), QString());
    }
}

// The box still selects its text as Tab reaches it, as it is seen to do;
// it only does so once the focus has been told.
void AccessibilityTest::tabStillSelectsTheBoxText() {
    OpenWindow(QStringLiteral("r9/jobs"));
    auto* box = static_cast<QLineEdit*>(Control(QStringLiteral("Text1")));
    box->setText(QStringLiteral("100"));
    Control(QStringLiteral("Drive1"))->setFocus();
    // Tab from the drive list must land on Text1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    // QTRY_COMPARE waits, as the selection comes only after the focus change.
    QTRY_COMPARE(box->selectedText(), QStringLiteral("100"));
    // The caret stands after the three characters.
    QCOMPARE(box->cursorPosition(), 3);
    // Gone on before it could select: the next box selects, this one not.
    auto* next = static_cast<QLineEdit*>(Control(QStringLiteral("Text3")));
    next->setText(QStringLiteral("test1"));
    // Tab, Shift+Tab and Tab in quick succession leave the focus on next, with box passed over
    // twice.
    QTest::keyClick(box, Qt::Key_Tab);
    QTest::keyClick(next, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    QTRY_COMPARE(next->selectedText(), QStringLiteral("test1"));
    QVERIFY(!box->hasSelectedText());
}

void AccessibilityTest::folderListTellsWhereTheDrawingGoes() {
    OpenWindow(QStringLiteral("r9"));
    auto* folders = window_->findChild<velmoric::qt::FolderList*>(QStringLiteral("Dir1"));
    // The description is the folder the drawing goes to: r9 at first, then the folder OpenAndList
    // opens.
    QCOMPARE(Accessible(folders)->text(QAccessible::Description), Root("r9"));
    QVERIFY(OpenAndList(*folders, Root("r9/jobs")));
    QCOMPARE(Accessible(folders)->text(QAccessible::Description), Root("r9/jobs"));
}

void AccessibilityTest::folderRowsTellTheOpenChain_data() {
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("current");
    // Each row gives the text that the current folder's row adds for what it holds.
    QTest::newRow("two subfolders") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                    << QStringLiteral("、サブフォルダー 2 個");
    QTest::newRow("one subfolder") << QStringList{QStringLiteral("a")} << QStringLiteral("、サブフォルダー 1 個");
    QTest::newRow("none") << QStringList{} << QStringLiteral("、サブフォルダーなし");
}

// Each row of the open chain reads as an open folder with its level from the
// root, the current folder's with what it holds; a subfolder reads its name
// alone.
void AccessibilityTest::folderRowsTellTheOpenChain() {
    QFETCH(QStringList, made);
    QFETCH(QString, current);
    QVERIFY(MakeFolders(Root("r9/jobs"), made));
    OpenWindow(QStringLiteral("r9/jobs"));
    QAccessibleInterface* list = Accessible(Control(QStringLiteral("Dir1")));
    const QStringList chain = Chain(Root("r9/jobs"));
    QCOMPARE(list->childCount(), chain.size() + made.size());
    // For a subfolder row, past the chain, expected stays empty.
    for (int row = 0; row < list->childCount(); ++row) {
        QString expected;
        // Levels count from 1 at the root row "/".
        if (row < chain.size()) expected = QStringLiteral("開いているフォルダー、階層 %1").arg(row + 1);
        if (row == chain.size() - 1) expected += current;
        QCOMPARE(list->child(row)->text(QAccessible::Description), expected);
    }
}

// Q_OBJECT in a .cpp file needs the generated moc file included after it, as the next line does.
QTEST_MAIN(AccessibilityTest)
#include "qt_accessibility_test.moc"
