// The folder list: what it shows, how Path reads and is written, and which
// gestures open an entry and which only highlight one.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "folder_list.h"
#include "ui_test_support.h"

using velmoric::FolderList;
using namespace velmoric::testing;

// Each test gets a new temporary tree and a new list opened on jobs, shown at 185 × 400 so rows
// have on-screen rects to click.
class FolderListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsChainThenSortedSubfolders();
    void pathForms_data();
    void pathForms();
    void refusesWhatIsNoReadableFolder_data();
    void refusesWhatIsNoReadableFolder();
    void changeOnlyOnRealChange();
    void singleClickAndArrowsOnlyHighlight();
    void doubleClickOpensSubfolder();
    void doubleClickOnAncestorMovesUp();
    void enterOpensHighlightedEntry();

private:
    // The jobs folder below the temporary folder, or a path below jobs, written with forward
    // slashes.
    QString Jobs(const QString& below = {}) const {
        const QString jobs = folder_->path() + QStringLiteral("/jobs");
        return below.isEmpty() ? jobs : jobs + u'/' + below;
    }
    // The centre of the row that shows entry; entry must be shown, because RowOf gives -1 for text
    // that is not.
    QPoint Centre(const QString& entry) const {
        return list_->visualRect(list_->model()->index(RowOf(*list_, entry), 0)).center();
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<FolderList> list_;
};

// jobs/ holds folders whose names test the order, a hidden folder and a
// plain file; jobs/10/ holds one more folder.
void FolderListTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // mkpath makes every missing level, so jobs/10/deeper creates jobs, 10 and deeper at once.
    QVERIFY(MakeFolders(folder_->path(), {QStringLiteral("jobs/9"), QStringLiteral("jobs/10/deeper"),
                                          QStringLiteral("jobs/2024"), QStringLiteral("jobs/b"),
                                          QStringLiteral("jobs/Ab"), QStringLiteral("jobs/aa"),
                                          QStringLiteral("jobs/図面"), QStringLiteral("jobs/.hidden")}));
    // Opened for writing and closed at once, leaving an empty file that is no folder.
    QFile file(Jobs(QStringLiteral("notes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    list_ = std::make_unique<FolderList>();
    list_->resize(185, 400);
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    // The list starts on jobs in every test.
    QVERIFY(list_->SetPath(Jobs()));
}

void FolderListTest::cleanup() {
    list_.reset();
    folder_.reset();
}

void FolderListTest::showsChainThenSortedSubfolders() {
    // The chain: the root, then each folder down to jobs.
    QStringList chain;
    // Resolved first, so the chain names the folders the list shows; cdUp fails at the root and
    // ends the loop, and only the root is named by its whole path in native notation.
    for (QDir dir(QFileInfo(Jobs()).canonicalFilePath());;) {
        chain.prepend(dir.isRoot() ? QDir::toNativeSeparators(dir.path()) : dir.dirName());
        if (!dir.cdUp()) break;
    }
    // The walk must end at jobs itself.
    QCOMPARE(chain.constLast(), QStringLiteral("jobs"));

    // Digit runs as numbers, case ignored; the hidden folder and the file
    // are not shown.
    QStringList subfolders = {QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("2024"),
                              QStringLiteral("aa"), QStringLiteral("Ab"), QStringLiteral("b"),
                              QStringLiteral("図面")};
#ifdef Q_OS_WIN
    // A leading dot hides nothing on Windows.
    subfolders.prepend(QStringLiteral(".hidden"));
#endif
    // Digits compared as numbers put 9, 10, 2024 in that order instead of 10, 2024, 9; letter case
    // ignored puts aa before Ab before b.
    QCOMPARE(ShownEntries(*list_), chain + subfolders);
    // The current folder is the highlighted entry.
    QCOMPARE(list_->currentIndex().row(), chain.size() - 1);
}

// In the written paths "@" stands for the temporary folder.
void FolderListTest::pathForms_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");  // below the temporary folder; "/" for the root

    // Each written form is expected to read back as the same resolved, native path; "@" is
    // replaced before SetPath is called.
    QTest::newRow("plain") << QStringLiteral("@/jobs/10") << QStringLiteral("jobs/10");
    QTest::newRow("trailing separator") << QStringLiteral("@/jobs/10/") << QStringLiteral("jobs/10");
    QTest::newRow("native separators") << QDir::toNativeSeparators(QStringLiteral("@/jobs/10/deeper"))
                                       << QStringLiteral("jobs/10/deeper");
    QTest::newRow("dot dot") << QStringLiteral("@/jobs/10/deeper/../..") << QStringLiteral("jobs");
    QTest::newRow("relative to the working folder") << QStringLiteral("jobs/2024") << QStringLiteral("jobs/2024");
    QTest::newRow("root") << QDir::rootPath() << QStringLiteral("/");
}

void FolderListTest::pathForms() {
    QFETCH(QString, written);
    QFETCH(QString, expected);
    // Makes the temporary folder current, so the relative row resolves below it; the old working
    // folder is back when working goes out of scope.
    WorkingFolder working(folder_->path());

    QVERIFY(list_->SetPath(written.replace(u'@', folder_->path())));
    const QString path = list_->Path();
    // Only the root keeps its trailing separator; any other folder reads back without one, e.g.
    // "@/jobs/10/" reads as the jobs/10 path with no slash at the end.
    if (expected == QStringLiteral("/")) {
        QCOMPARE(path, QDir::toNativeSeparators(QDir::rootPath()));
        QVERIFY(path.endsWith(QDir::separator()));
    } else {
        QCOMPARE(path, Native(folder_->path() + u'/' + expected));
        QVERIFY(!path.endsWith(QDir::separator()));
    }
}

void FolderListTest::refusesWhatIsNoReadableFolder_data() {
    QTest::addColumn<QString>("written");
    QTest::newRow("missing") << QStringLiteral("@/jobs/missing");
    QTest::newRow("a file") << QStringLiteral("@/jobs/notes.txt");
    QTest::newRow("empty") << QString();
}

// A refused path must leave the list as it was: same Path, same rows and no Change.
void FolderListTest::refusesWhatIsNoReadableFolder() {
    QFETCH(QString, written);
    const QString before = list_->Path();
    const QStringList shown = ShownEntries(*list_);
    QSignalSpy changes(list_.get(), &FolderList::Change);

    QVERIFY(!list_->SetPath(written.replace(u'@', folder_->path())));
    QCOMPARE(list_->Path(), before);
    QCOMPARE(ShownEntries(*list_), shown);
    QCOMPARE(changes.count(), 0);
}

void FolderListTest::changeOnlyOnRealChange() {
    QSignalSpy changes(list_.get(), &FolderList::Change);
    // The same folder written three ways, plain, with a trailing slash and through 10/.., is no
    // change at all.
    QVERIFY(list_->SetPath(Jobs()));
    QVERIFY(list_->SetPath(Jobs() + u'/'));
    QVERIFY(list_->SetPath(Jobs(QStringLiteral("10/.."))));
    QCOMPARE(changes.count(), 0);

    // A real move to b and back emits one Change each.
    QVERIFY(list_->SetPath(Jobs(QStringLiteral("b"))));
    QCOMPARE(changes.count(), 1);
    QVERIFY(list_->SetPath(Jobs()));
    QCOMPARE(changes.count(), 2);
}

void FolderListTest::singleClickAndArrowsOnlyHighlight() {
    const QString before = list_->Path();
    QSignalSpy changes(list_.get(), &FolderList::Change);

    // A single click on 2024 highlights it; Down then moves to aa, the next row, and two Ups pass
    // 2024 back to 10.
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, Centre(QStringLiteral("2024")));
    QCOMPARE(list_->currentIndex().data().toString(), QStringLiteral("2024"));
    QTest::keyClick(list_.get(), Qt::Key_Down);
    QCOMPARE(list_->currentIndex().data().toString(), QStringLiteral("aa"));
    QTest::keyClick(list_.get(), Qt::Key_Up);
    QTest::keyClick(list_.get(), Qt::Key_Up);
    QCOMPARE(list_->currentIndex().data().toString(), QStringLiteral("10"));

    QCOMPARE(list_->Path(), before);
    QCOMPARE(changes.count(), 0);
}

void FolderListTest::doubleClickOpensSubfolder() {
    QSignalSpy changes(list_.get(), &FolderList::Change);
    // Double-click opens 10, which then ends the chain and is followed by its one subfolder,
    // deeper.
    DoubleClick(*list_, Centre(QStringLiteral("10")));
    QCOMPARE(list_->Path(), Native(Jobs(QStringLiteral("10"))));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(ShownEntries(*list_).mid(RowOf(*list_, QStringLiteral("10"))),
             (QStringList{QStringLiteral("10"), QStringLiteral("deeper")}));
}

void FolderListTest::doubleClickOnAncestorMovesUp() {
    QVERIFY(list_->SetPath(Jobs(QStringLiteral("10/deeper"))));
    QSignalSpy changes(list_.get(), &FolderList::Change);

    // From jobs/10/deeper, double-clicking jobs in the chain moves up two levels in one step and
    // emits one Change.
    DoubleClick(*list_, Centre(QStringLiteral("jobs")));
    QCOMPARE(list_->Path(), Native(Jobs()));
    QCOMPARE(changes.count(), 1);

    // Up to the root, the top entry.
    DoubleClick(*list_, list_->visualRect(list_->model()->index(0, 0)).center());
    // Row 0 is the root, which reads back in native notation with its separator.
    QCOMPARE(list_->Path(), QDir::toNativeSeparators(QDir::rootPath()));
    QCOMPARE(changes.count(), 2);

    // Double-clicking the current folder changes nothing.
    DoubleClick(*list_, list_->visualRect(list_->currentIndex()).center());
    // The root is now the current entry, so the double-click changes nothing and the count stays
    // at 2.
    QCOMPARE(changes.count(), 2);
}

void FolderListTest::enterOpensHighlightedEntry() {
    QSignalSpy changes(list_.get(), &FolderList::Change);
    QTest::keyClick(list_.get(), Qt::Key_Down);  // from jobs to 9
    QTest::keyClick(list_.get(), Qt::Key_Down);  // to 10
    QCOMPARE(changes.count(), 0);
    QTest::keyClick(list_.get(), Qt::Key_Return);
    QCOMPARE(list_->Path(), Native(Jobs(QStringLiteral("10"))));
    QCOMPARE(changes.count(), 1);

    // Enter on an ancestor moves up.
    QTest::keyClick(list_.get(), Qt::Key_Up);  // to jobs
    // Key_Enter, the keypad key, opens the highlighted entry just as Return does.
    QTest::keyClick(list_.get(), Qt::Key_Enter);
    QCOMPARE(list_->Path(), Native(Jobs()));
    QCOMPARE(changes.count(), 2);
}

// QTEST_MAIN builds the application and runs each private slot between init and cleanup.
QTEST_MAIN(FolderListTest)
#include "ui_folder_list_test.moc"
