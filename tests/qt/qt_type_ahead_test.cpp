// Type-ahead in the folder list: what is typed within Qt's keyboard input
// interval, or committed by an input method, moves the highlight to the
// first subfolder whose name starts with it, letter case and width aside,
// and opens nothing.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/qt/folder_list.h"
#include "tests/facts/width_cases.h"
#include "tests/qt/qt_test_support.h"

using velmoric::qt::FolderList;
using namespace velmoric::qt::testing;

namespace {

// Types text into widget a character at a time (a character beyond the
// basic plane whole, as one key carries it).
void Type(QWidget* widget, const QString& text) {
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(at, length);
        at += length;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &release);
    }
}

void Commit(QWidget* widget, const QString& preedit, const QString& commit) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

class TypeAheadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedPrefixHighlightsFirstMatch_data();
    void typedPrefixHighlightsFirstMatch();
    void letterCaseAndWidthAside();
    void pauseStartsANewPrefix();
    void committedTextCountsAsTyped();
    void enterOpensWhatTypingFound();

private:
    QString Jobs(const QString& below = {}) const {
        const QString jobs = folder_->path() + QStringLiteral("/jobs");
        return below.isEmpty() ? jobs : jobs + u'/' + below;
    }
    QString Highlighted() const { return list_->currentIndex().data().toString(); }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<FolderList> list_;
    int previousInterval_ = 0;
};

void TypeAheadTest::init() {
    previousInterval_ = QApplication::keyboardInputInterval();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(MakeFolders(Jobs(), {QStringLiteral("10"), QStringLiteral("Alpine"), QStringLiteral("alpha"),
                                 QStringLiteral("Job-0123"), QStringLiteral("ジョブ"), QStringLiteral("図面")}));
    list_ = std::make_unique<FolderList>();
    list_->resize(185, 400);
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    QVERIFY(OpenAndList(*list_, Jobs()));
    list_->setFocus();
    const QStringList shown = ShownEntries(*list_);
    QCOMPARE(shown.mid(shown.indexOf(QStringLiteral("jobs")) + 1),
             (QStringList{QStringLiteral("10"), QStringLiteral("alpha"), QStringLiteral("Alpine"),
                          QStringLiteral("Job-0123"), QStringLiteral("ジョブ"), QStringLiteral("図面")}));
}

void TypeAheadTest::cleanup() {
    list_.reset();
    folder_.reset();
    QApplication::setKeyboardInputInterval(previousInterval_);
}

void TypeAheadTest::typedPrefixHighlightsFirstMatch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("highlighted");  // "jobs": where it was, on the current folder

    QTest::newRow("one letter") << QStringLiteral("j") << QStringLiteral("Job-0123");
    QTest::newRow("capitals") << QStringLiteral("JOB") << QStringLiteral("Job-0123");
    QTest::newRow("first of two that match") << QStringLiteral("alp") << QStringLiteral("alpha");
    QTest::newRow("longer prefix, other case") << QStringLiteral("ALPI") << QStringLiteral("Alpine");
    QTest::newRow("full-width digit") << QStringLiteral("１") << QStringLiteral("10");
    QTest::newRow("kanji") << QStringLiteral("図") << QStringLiteral("図面");
    QTest::newRow("no match") << QStringLiteral("zz") << QStringLiteral("jobs");
    // What stops matching leaves the highlight where the prefix before put it.
    QTest::newRow("match that goes on no further") << QStringLiteral("alpz") << QStringLiteral("alpha");
    // The chain is no subfolder: its rows are not searched.
    QTest::newRow("an open folder's name") << QStringLiteral("jobs") << QStringLiteral("Job-0123");
}

void TypeAheadTest::typedPrefixHighlightsFirstMatch() {
    QFETCH(QString, typed);
    QFETCH(QString, highlighted);
    // Wide enough that a loaded machine does not split the prefix.
    QApplication::setKeyboardInputInterval(5000);
    const QString before = list_->Path();
    QSignalSpy changes(list_.get(), &FolderList::Change);

    Type(list_.get(), typed);
    QCOMPARE(Highlighted(), highlighted);
    // Highlighted as ↓ highlights: the row alone is selected.
    QCOMPARE(list_->selectionModel()->selectedIndexes(), QModelIndexList{list_->currentIndex()});
    // Nothing is opened.
    QCOMPARE(list_->Path(), before);
    QCOMPARE(changes.count(), 0);
}

// The cases every list shares, among their own subfolders.
void TypeAheadTest::letterCaseAndWidthAside() {
    QApplication::setKeyboardInputInterval(5000);
    const QString widths = folder_->path() + QStringLiteral("/widths");
    QStringList folders;
    for (const std::string_view folder : velmoric::facts::testing::kWidthFolders) {
        folders << QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()));
    }
    QVERIFY(MakeFolders(widths, folders));
    for (const velmoric::facts::testing::WidthCase& c : velmoric::facts::testing::kWidthCases) {
        // Another folder opened between two cases starts the prefix again.
        QVERIFY(OpenAndList(*list_, Jobs()));
        QVERIFY(OpenAndList(*list_, widths));
        Type(list_.get(), QString::fromUtf8(c.typed.data(), static_cast<qsizetype>(c.typed.size())));
        QVERIFY2(Highlighted() == QString::fromUtf8(c.found.data(), static_cast<qsizetype>(c.found.size())), c.what);
        QCOMPARE(list_->Path(), widths);
    }
}

void TypeAheadTest::pauseStartsANewPrefix() {
    QApplication::setKeyboardInputInterval(200);
    Type(list_.get(), QStringLiteral("a"));
    QCOMPARE(Highlighted(), QStringLiteral("alpha"));
    QTest::qWait(500);
    // "j" alone, not "aj".
    Type(list_.get(), QStringLiteral("j"));
    QCOMPARE(Highlighted(), QStringLiteral("Job-0123"));
}

void TypeAheadTest::committedTextCountsAsTyped() {
    QApplication::setKeyboardInputInterval(5000);
    QVERIFY(list_->testAttribute(Qt::WA_InputMethodEnabled));
    // Text still being composed moves nothing.
    Commit(list_.get(), QStringLiteral("じょ"), QString());
    QCOMPARE(Highlighted(), QStringLiteral("jobs"));
    Commit(list_.get(), QString(), QStringLiteral("ジョ"));
    QCOMPARE(Highlighted(), QStringLiteral("ジョブ"));
    // Added to by a key, as typing goes on.
    Type(list_.get(), QStringLiteral("ﾌﾞ"));
    QCOMPARE(Highlighted(), QStringLiteral("ジョブ"));
}

void TypeAheadTest::enterOpensWhatTypingFound() {
    QApplication::setKeyboardInputInterval(5000);
    QSignalSpy changes(list_.get(), &FolderList::Change);
    Type(list_.get(), QStringLiteral("ｊ"));
    QCOMPARE(changes.count(), 0);
    QTest::keyClick(list_.get(), Qt::Key_Return);
    QCOMPARE(list_->Path(), Native(Jobs(QStringLiteral("Job-0123"))));
    QCOMPARE(changes.count(), 1);
}

QTEST_MAIN(TypeAheadTest)
#include "qt_type_ahead_test.moc"
