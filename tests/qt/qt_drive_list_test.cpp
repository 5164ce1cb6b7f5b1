// The drive list: which roots it offers and selects, how the window's
// folder list follows it, and its roots' checks, which a share that no
// longer answers holds back (tests/facts/held_label_reader.h stands in for
// the system's check): the window shows, converts and takes another root
// meanwhile, and a root found to be no place for files leaves the list
// without moving the selection.
#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

#include "tests/facts/held_label_reader.h"
#include "ui/qt/drive_list.h"
#include "ui/qt/folder_list.h"
#include "tests/facts/mounts.h"
#include "tests/qt/qt_test_support.h"
#include "ui/qt/velmoric_window.h"

using velmoric::facts::testing::HeldLabelReader;
using velmoric::qt::DriveList;
using velmoric::qt::FolderList;
using velmoric::qt::Velmoric;
using namespace velmoric::qt::testing;

namespace {

// The rows of the popup list as assistive technology reads them, and the
// one it reads as selected.
QStringList AccessibleRows(DriveList& drives, QStringList* selected) {
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&drives)->child(0);
    QStringList rows;
    for (int i = 0; i < popup->childCount(); ++i) {
        QAccessibleInterface* row = popup->child(i);
        rows << row->text(QAccessible::Name);
        if (row->state().selected) *selected << row->text(QAccessible::Name);
    }
    return rows;
}

}  // namespace

class DriveListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offersRootsSortedWithWorkingOneSelected();
    void selectsTheInnermostRootHoldingTheWorkingFolder();
    void currentFolderOfEachRoot();
    void changeFiresOnlyWhenSelectionMoves();
    void followsRootsAsTheyComeAndGo();
    void followsTheSystemsMountTable();
    void windowFolderListFollowsTheDrive();
    void unreadableDriveLeavesFolderListWhereItWas();
    void windowShowsAndConvertsWhileARootsCheckTakesSeconds();
    void systemRootsComeFromTheMountTableAndHoldFilesOnceChecked();

private:
    // Fake roots r10, r9 and R2 below the temporary folder, offered in that
    // order; the working folder is r9/jobs.
    QString Root(const char* name) const { return QFileInfo(folder_->path()).canonicalFilePath() + u'/' + QLatin1String(name); }
    DriveList::RootSource Roots() const {
        return [roots = QStringList{Root("r10"), Root("r9"), Root("R2")}] { return roots; };
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<WorkingFolder> working_;
};

void DriveListTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(MakeFolders(folder_->path(), {QStringLiteral("r10/sub"), QStringLiteral("r9/jobs"), QStringLiteral("R2")}));
    working_ = std::make_unique<WorkingFolder>(Root("r9/jobs"));
}

void DriveListTest::cleanup() {
    working_.reset();
    folder_.reset();
}

void DriveListTest::offersRootsSortedWithWorkingOneSelected() {
    const DriveList drives(Roots());
    QStringList offered;
    for (int i = 0; i < drives.count(); ++i) offered << drives.itemText(i);
    QCOMPARE(offered, (QStringList{Native(Root("R2")), Native(Root("r9")), Native(Root("r10"))}));
    QCOMPARE(drives.Drive(), Native(Root("r9")));
}

void DriveListTest::selectsTheInnermostRootHoldingTheWorkingFolder() {
    // "/" holds the working folder too, but r9 is the nearer root.
    const DriveList nested([this] { return QStringList{QDir::rootPath(), Root("r9"), Root("r9/jobs/..")}; });
    QCOMPARE(nested.count(), 2);  // the same root twice is offered once
    QCOMPARE(nested.Drive(), Native(Root("r9")));

    // No root holds it: the first is selected.
    const DriveList elsewhere([this] { return QStringList{Root("r10"), Root("R2")}; });
    QCOMPARE(elsewhere.Drive(), Native(Root("R2")));
}

void DriveListTest::currentFolderOfEachRoot() {
    const DriveList drives(Roots());
    QCOMPARE(drives.CurrentFolderOf(Native(Root("r9"))), Native(Root("r9/jobs")));
    QCOMPARE(drives.CurrentFolderOf(Native(Root("r10"))), Native(Root("r10")));
    QCOMPARE(drives.CurrentFolderOf(Native(Root("R2"))), Native(Root("R2")));
}

void DriveListTest::changeFiresOnlyWhenSelectionMoves() {
    DriveList drives(Roots());
    QSignalSpy changes(&drives, &DriveList::Change);
    drives.setCurrentIndex(drives.currentIndex());
    QCOMPARE(changes.count(), 0);
    drives.setCurrentIndex(0);
    QCOMPARE(changes.count(), 1);
}

void DriveListTest::windowFolderListFollowsTheDrive() {
    Velmoric window(Roots());
    auto* drives = window.findChild<DriveList*>(QStringLiteral("Drive1"));
    auto* folders = window.findChild<FolderList*>(QStringLiteral("Dir1"));
    QVERIFY(drives && folders);
    QCOMPARE(folders->Path(), Native(Root("r9/jobs")));

    // Another drive: its root. Back: the working folder again.
    drives->setCurrentIndex(drives->findText(Native(Root("r10"))));
    QCOMPARE(folders->Path(), Native(Root("r10")));
    QVERIFY(WaitForSubfolders(*folders));
    QVERIFY(ShownEntries(*folders).endsWith(QStringLiteral("sub")));
    drives->setCurrentIndex(drives->findText(Native(Root("r9"))));
    QCOMPARE(folders->Path(), Native(Root("r9/jobs")));
}

void DriveListTest::unreadableDriveLeavesFolderListWhereItWas() {
    Velmoric window(Roots());
    auto* drives = window.findChild<DriveList*>(QStringLiteral("Drive1"));
    auto* folders = window.findChild<FolderList*>(QStringLiteral("Dir1"));
    QVERIFY(drives && folders);
    QSignalSpy moves(folders, &FolderList::Change);

    // The medium went away after the list was made.
    QVERIFY(QDir(Root("R2")).removeRecursively());
    drives->setCurrentIndex(drives->findText(Native(Root("R2"))));
    QCOMPARE(folders->Path(), Native(Root("r9/jobs")));
    QCOMPARE(moves.count(), 0);
    // The drive list goes back to the drive that the folder list is on.
    QCOMPARE(drives->Drive(), Native(Root("r9")));
}

// The checks start once the window has been drawn; while two are held, one
// for seconds, the window shows, converts into the working folder and takes
// another root. Then the root found to be no place for files (a file, as a
// container mounts /etc/hosts) leaves the list, rows, popup list and what a
// screen reader reads alike, with no change of drive and the selection on
// the root chosen; the root not yet answered stays, as does the selected
// one whatever its answer; and closing the window waits for no check.
void DriveListTest::windowShowsAndConvertsWhileARootsCheckTakesSeconds() {
    QVERIFY(QFile::copy(QStringLiteral(VELMORIC_SAMPLE_TEMPLATE), Root("r9/jobs/PreData.txt")));
    QFile hosts(Root("hosts"));
    QVERIFY(hosts.open(QIODevice::WriteOnly));
    hosts.close();
    QVERIFY(MakeFolders(folder_->path(), {QStringLiteral("dead")}));
    const QStringList roots = {Root("r10"), Root("r9"), Root("R2"), Root("hosts"), Root("dead")};
    const auto reader = std::make_shared<HeldLabelReader>();
    reader->NoPlaceForFiles(Root("hosts").toStdString());
    reader->Hold(Root("hosts").toStdString());
    reader->Hold(Root("dead").toStdString());
    MessageRecorder messages;

    auto window = std::make_unique<Velmoric>([roots] { return roots; }, nullptr, reader);
    auto* drives = window->findChild<DriveList*>(QStringLiteral("Drive1"));
    auto* folders = window->findChild<FolderList*>(QStringLiteral("Dir1"));
    QVERIFY(drives && folders);
    // Nothing is checked before the window is first drawn.
    QTest::qWait(100);
    QCOMPARE(reader->Ended() + reader->Waiting(), std::size_t{0});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(reader->Waiting(), std::size_t{2});
    QTRY_COMPARE(reader->Ended(), std::size_t{3});
    QElapsedTimer held;
    held.start();
    QSignalSpy changes(drives, &DriveList::Change);
    const QStringList all = {Native(Root("dead")), Native(Root("hosts")), Native(Root("R2")), Native(Root("r9")),
                             Native(Root("r10"))};
    QCOMPARE(ShownEntries(*drives->view()), all);
    QCOMPARE(drives->Drive(), Native(Root("r9")));
    QVERIFY(drives->Checking());

    // Converts into the working folder.
    const std::pair<const char*, const char*> typed[] = {
        {"Text1", "100"}, {"Text4", "300"}, {"Text2", "150"}, {"Text5", "1000"}, {"Text3", "flight"}};
    for (const auto& [name, text] : typed) {
        QTest::keyClicks(window->findChild<QLineEdit*>(QLatin1String(name)), QLatin1String(text));
    }
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(messages.texts, QStringList{QStringLiteral("変換しました")});
    QVERIFY(QFile::exists(Root("r9/jobs/flight.dxf")));

    // Takes another root, the one after the file in the list.
    drives->setCurrentIndex(drives->findText(Native(Root("R2"))));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(folders->Path(), Native(Root("R2")));
    drives->showPopup();
    QTRY_VERIFY(drives->view()->isVisible());
    // Seconds, as a share that does not answer takes them.
    while (held.elapsed() < 2000) QTest::qWait(50);
    QCOMPARE(reader->Waiting(), std::size_t{2});
    QCOMPARE(ShownEntries(*drives->view()), all);

    reader->LetGo(Root("hosts").toStdString());
    const QStringList left = {Native(Root("dead")), Native(Root("R2")), Native(Root("r9")), Native(Root("r10"))};
    QTRY_COMPARE(ShownEntries(*drives->view()), left);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(drives->Drive(), Native(Root("R2")));
    QCOMPARE(drives->currentText(), Native(Root("R2")));
    QCOMPARE(folders->Path(), Native(Root("R2")));
    const QModelIndexList inPopup = drives->view()->selectionModel()->selectedIndexes();
    QCOMPARE(inPopup.size(), 1);
    QCOMPARE(inPopup.front().data().toString(), Native(Root("R2")));
    QStringList selected;
    QCOMPARE(AccessibleRows(*drives, &selected), left);
    QCOMPARE(selected, QStringList{Native(Root("R2"))});
    QCOMPARE(QAccessible::queryAccessibleInterface(drives)->text(QAccessible::Value), Native(Root("R2")));
    drives->hidePopup();

    // The root not yet answered stays, and can be chosen; found then to be
    // no place for files, it stays while the folder list is on it.
    QVERIFY(drives->Checking());
    reader->NoPlaceForFiles(Root("dead").toStdString());
    drives->setCurrentIndex(drives->findText(Native(Root("dead"))));
    QCOMPARE(folders->Path(), Native(Root("dead")));
    reader->LetGo();
    QTRY_VERIFY(!drives->Checking());
    QCOMPARE(ShownEntries(*drives->view()), left);
    QCOMPARE(drives->Drive(), Native(Root("dead")));
    QCOMPARE(changes.count(), 2);

    // Closing waits for no check, and a check that ends after it is dropped.
    reader->Hold(Root("R2").toStdString());
    auto again = std::make_unique<Velmoric>([roots] { return roots; }, nullptr, reader);
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QTRY_COMPARE(reader->Waiting(), std::size_t{1});
    again.reset();
    reader->LetGo();
    QVERIFY(reader->WaitUntilEnded(10));
    QTest::qWait(50);
}

// What look gives, from a thread of its own, or nothing when it has not
// answered within two seconds (a share whose server has gone): the test
// then says what it skipped, and never waits for the machine's mounts.
template <typename Look>
std::optional<std::invoke_result_t<Look>> Bounded(Look look) {
    std::packaged_task<std::invoke_result_t<Look>()> task(std::move(look));
    auto answer = task.get_future();
    std::thread(std::move(task)).detach();
    if (answer.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

// The system's roots come from its mount table, without a pseudo file
// system; once each root has been checked, those left are folders (no
// single file mounted, no file system without a size), one of which holds
// the working folder and is selected. A root of the machine that does not
// answer is skipped, and said.
void DriveListTest::systemRootsComeFromTheMountTableAndHoldFilesOnceChecked() {
    const QStringList roots = DriveList::SystemRoots();
    QVERIFY(!roots.isEmpty());
    QStringList silent;
    for (const QString& root : roots) {
        QVERIFY2(QDir::isAbsolutePath(root), qPrintable(root));
        for (const char* pseudo : {"/proc", "/sys", "/dev"}) {
            const QString top = QLatin1String(pseudo);
            QVERIFY2(root != top && !root.startsWith(top + u'/'), qPrintable(root));
        }
        const auto type = Bounded([root] { return QStorageInfo(root).fileSystemType(); });
        if (!type) {
            silent << root;
            continue;
        }
        QVERIFY2(!(*type == "tmpfs" && root.startsWith(QStringLiteral("/run"))), qPrintable(root));
    }

    DriveList drives;
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    // Every root that answers is checked within the wait; one that does not
    // keeps its row.
    if (!QTest::qWaitFor([&drives] { return !drives.Checking(); }, 5000)) {
        qWarning("some roots' checks had not ended after 5 s");
    }
    QVERIFY(drives.count() > 0);
    for (int i = 0; i < drives.count(); ++i) {
        const QString root = drives.itemData(i).toString();
        QVERIFY2(roots.contains(root), qPrintable(root));
        if (silent.contains(root)) continue;
        const auto place = Bounded([root] {
            return QFileInfo(root).isDir() && (root == QDir::rootPath() || QStorageInfo(root).bytesTotal() > 0);
        });
        if (!place) {
            silent << root;
            continue;
        }
        QVERIFY2(*place, qPrintable(root));
    }
    QVERIFY(Native(QDir::currentPath()).startsWith(drives.Drive()));
    if (!silent.isEmpty()) {
        qWarning("skipped the roots that did not answer within 2 s: %s", qPrintable(silent.join(QStringLiteral(", "))));
    }
}

// Roots that come and go while the list shows: a new one takes its place in
// the order and is checked, a gone one leaves, the selected one stays and
// the selection does not move.
void DriveListTest::followsRootsAsTheyComeAndGo() {
    const QString top = folder_->path();
    QVERIFY(MakeFolders(top, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    auto roots = std::make_shared<QStringList>(QStringList{top + QStringLiteral("/b"), top + QStringLiteral("/d")});
    DriveList drives([roots] { return *roots; });
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    QTRY_VERIFY(!drives.Checking());
    drives.setCurrentIndex(drives.findData(top + QStringLiteral("/d")));
    QSignalSpy changes(&drives, &DriveList::Change);

    const struct {
        const char* what;
        const char* now;
        const char* shown;
    } cases[] = {
        {"two mounted", "abcd", "abcd"},
        {"one unmounted", "acd", "acd"},
        {"the selected one unmounted", "ac", "acd"},
    };
    for (const auto& c : cases) {
        qInfo("%s", c.what);
        *roots = {};
        for (const char* name = c.now; *name; ++name) *roots << top + u'/' + QLatin1Char(*name);
        drives.FollowRoots();
        QString shown;
        for (int i = 0; i < drives.count(); ++i) shown += drives.itemData(i).toString().section(u'/', -1);
        QCOMPARE(shown, QLatin1String(c.shown));
        QCOMPARE(drives.Drive(), Native(top + QStringLiteral("/d")));
        QTRY_VERIFY(!drives.Checking());
    }
    QCOMPARE(changes.count(), 0);
}

// A file system mounted or unmounted while the list shows (in a mount
// namespace of the test's own, as root): the list follows the kernel's
// table without being asked.
void DriveListTest::followsTheSystemsMountTable() {
    const std::string why = velmoric::facts::testing::WhyNoMounts();
    if (!why.empty()) QSKIP(qPrintable(QStringLiteral("skipped, ") + QString::fromStdString(why)));
    const QString stick = folder_->path() + QStringLiteral("/stick");
    QVERIFY(QDir().mkpath(stick));
    DriveList drives;
    QCOMPARE(drives.findData(stick), -1);
    {
        velmoric::facts::testing::TmpfsMount mounted(stick.toStdString());
        QVERIFY(mounted.Mounted());
        QTRY_VERIFY(drives.findData(stick) >= 0);
    }
    QTRY_COMPARE(drives.findData(stick), -1);
}

QTEST_MAIN(DriveListTest)
#include "qt_drive_list_test.moc"
