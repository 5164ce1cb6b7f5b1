// The drive list: which roots it offers and selects, and how the window's
// folder list follows it.
#include <QFileInfo>
#include <QListView>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ui/qt/drive_list.h"
#include "ui/qt/folder_list.h"
#include "tests/qt/qt_test_support.h"
#include "ui/qt/velmoric_window.h"

using velmoric::qt::DriveList;
using velmoric::qt::FolderList;
using velmoric::qt::Velmoric;
using namespace velmoric::qt::testing;

class DriveListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offersRootsSortedWithWorkingOneSelected();
    void selectsTheInnermostRootHoldingTheWorkingFolder();
    void currentFolderOfEachRoot();
    void changeFiresOnlyWhenSelectionMoves();
    void windowFolderListFollowsTheDrive();
    void unreadableDriveLeavesFolderListWhereItWas();
    void systemRootsHoldFiles();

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

void DriveListTest::systemRootsHoldFiles() {
    const QStringList roots = DriveList::SystemRoots();
    QVERIFY(!roots.isEmpty());
    for (const QString& root : roots) {
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
#ifndef Q_OS_WIN
        for (const char* pseudo : {"/proc", "/sys"}) {
            const QString top = QLatin1String(pseudo);
            QVERIFY2(root != top && !root.startsWith(top + u'/'), qPrintable(root));
        }
        const QStorageInfo volume(root);
        QVERIFY2(!(volume.fileSystemType() == "tmpfs" && root.startsWith(QStringLiteral("/run"))), qPrintable(root));
#endif
    }
    // One of them holds the working folder.
    const DriveList drives;
    QVERIFY(Native(QDir::currentPath()).startsWith(drives.Drive()));
}

QTEST_MAIN(DriveListTest)
#include "qt_drive_list_test.moc"
