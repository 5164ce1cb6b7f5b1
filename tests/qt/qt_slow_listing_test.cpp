// Folders whose subfolders take long to read, as on a slow share: a reader
// that holds each read of a chosen folder until the test lets it go stands
// in for the file system's. The window shows and answers before the list is
// full, the subfolders come in where the chain already stands, and a read
// overtaken by another folder is never shown.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "qt/folder_list.h"
#include "qt/velmoric_window.h"
#include "qt_test_support.h"

using velmoric::qt::FolderList;
using velmoric::qt::SubfolderReader;
using velmoric::qt::Velmoric;
using namespace velmoric::qt::testing;

namespace {

// Reads as the file system does, but a read of a held folder waits until it
// is let go, and gives its subfolders even if it was told to stop meanwhile,
// as a share that answers late would.
class HeldReader {
public:
    void Hold(const QString& folder) {
        const std::lock_guard lock(state_->mutex);
        state_->held << Canonical(folder);
    }
    void LetGo() {
        {
            const std::lock_guard lock(state_->mutex);
            state_->held.clear();
        }
        state_->changed.notify_all();
    }
    // How many held reads are waiting now.
    int Waiting() const {
        const std::lock_guard lock(state_->mutex);
        return state_->waiting;
    }
    // The held reads that had been told to stop by the time they were let go.
    QStringList Stopped() const {
        const std::lock_guard lock(state_->mutex);
        return state_->stopped;
    }

    SubfolderReader Reader() const {
        return [state = state_](const QString& folder, const std::atomic<bool>& cancelled) {
            std::unique_lock lock(state->mutex);
            if (state->held.contains(folder)) {
                ++state->waiting;
                // Let go at the latest after a while, so that a window that
                // waited for its list would fail the test, not hang it.
                state->changed.wait_for(lock, std::chrono::seconds(20), [&] { return !state->held.contains(folder); });
                --state->waiting;
                if (cancelled.load()) state->stopped << folder;
            }
            lock.unlock();
            const std::atomic<bool> never{false};
            return velmoric::qt::ReadSubfolderNames(folder, never);
        };
    }

    static QString Canonical(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        QStringList held;
        QStringList stopped;
        int waiting = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The names the list shows for the chain from the root to folder.
QStringList Chain(const QString& folder) {
    QStringList chain = HeldReader::Canonical(folder).split(u'/', Qt::SkipEmptyParts);
    chain.prepend(QStringLiteral("/"));
    return chain;
}

}  // namespace

class SlowListingTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowShowsAndConvertsBeforeTheListIsFull();
    void subfoldersComeInWhereTheChainStands();
    void changingFolderMidReadDropsTheOldRead_data();
    void changingFolderMidReadDropsTheOldRead();

private:
    QString Path(const QString& below) const { return folder_->path() + u'/' + below; }

    std::unique_ptr<QTemporaryDir> folder_;
    HeldReader reader_;
};

// jobs/ holds the template and three subfolders; slow/ and fast/ hold
// subfolders of their own.
void SlowListingTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(MakeFolders(folder_->path(), {QStringLiteral("jobs/c"), QStringLiteral("jobs/a"), QStringLiteral("jobs/b"),
                                          QStringLiteral("slow/old"), QStringLiteral("fast/new")}));
    QVERIFY(QFile::copy(QStringLiteral(VELMORIC_SAMPLE_TEMPLATE), Path(QStringLiteral("jobs/PreData.txt"))));
    reader_ = HeldReader();
}

void SlowListingTest::cleanup() {
    // No read may outlast the test's folders.
    reader_.LetGo();
    QTRY_COMPARE(reader_.Waiting(), 0);
    folder_.reset();
}

void SlowListingTest::windowShowsAndConvertsBeforeTheListIsFull() {
    const QString jobs = Path(QStringLiteral("jobs"));
    WorkingFolder working(jobs);
    MessageRecorder messages;
    reader_.Hold(jobs);

    const QString root = folder_->path();
    Velmoric window([root] { return QStringList{root}; }, reader_.Reader());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* folders = window.findChild<FolderList*>(QStringLiteral("Dir1"));

    // Shown with the chain alone while the read waits.
    QTRY_COMPARE(reader_.Waiting(), 1);
    QVERIFY(folders->Listing());
    QCOMPARE(ShownEntries(*folders), Chain(jobs));
    QCOMPARE(folders->currentIndex().data().toString(), QStringLiteral("jobs"));

    // The window answers: a conversion runs into the current folder.
    const std::pair<const char*, const char*> typed[] = {
        {"Text1", "100"}, {"Text4", "300"}, {"Text2", "150"}, {"Text5", "1000"}, {"Text3", "flight"}};
    for (const auto& [name, text] : typed) {
        QTest::keyClicks(window.findChild<QLineEdit*>(QLatin1String(name)), QLatin1String(text));
    }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(messages.texts, QStringList{QStringLiteral("変換しました")});
    QVERIFY(QFile::exists(Path(QStringLiteral("jobs/flight.dxf"))));
    QVERIFY(folders->Listing());

    // Then the subfolders, in order.
    reader_.LetGo();
    QVERIFY(WaitForSubfolders(*folders));
    const QStringList subfolders = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QCOMPARE(ShownEntries(*folders), Chain(jobs) + subfolders);
}

// The highlight that the user moved while the subfolders were read, and the
// scroll position, stay where they were.
void SlowListingTest::subfoldersComeInWhereTheChainStands() {
    // A chain long enough to scroll.
    QString deep = Path(QStringLiteral("jobs"));
    for (int i = 0; i < 30; ++i) deep += QStringLiteral("/level%1").arg(i);
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(MakeFolders(deep, {QStringLiteral("x"), QStringLiteral("y")}));

    FolderList list(nullptr, reader_.Reader());
    list.resize(185, 230);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    reader_.Hold(deep);
    QSignalSpy listed(&list, &FolderList::Listed);
    QVERIFY(list.SetPath(deep));
    QVERIFY(list.Listing());
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.currentIndex().data().toString(), QStringLiteral("level27"));
    const int scrolled = list.verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const QString before = list.Path();

    reader_.LetGo();
    QVERIFY(WaitForSubfolders(list));
    QCOMPARE(listed.count(), 1);
    QCOMPARE(ShownEntries(list).mid(ShownEntries(list).size() - 3),
             (QStringList{QStringLiteral("level29"), QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(list.currentIndex().data().toString(), QStringLiteral("level27"));
    QCOMPARE(list.verticalScrollBar()->value(), scrolled);
    QCOMPARE(list.Path(), before);
}

void SlowListingTest::changingFolderMidReadDropsTheOldRead_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another folder opened") << QStringLiteral("open");
    QTest::newRow("another drive chosen") << QStringLiteral("drive");
}

// A read of a folder left before it ends is told to stop, and what it gives
// all the same is never shown.
void SlowListingTest::changingFolderMidReadDropsTheOldRead() {
    QFETCH(QString, how);
    const QString slow = Path(QStringLiteral("slow"));
    const QString fast = Path(QStringLiteral("fast"));
    WorkingFolder working(slow);
    reader_.Hold(slow);
    Velmoric window([slow, fast] { return QStringList{slow, fast}; }, reader_.Reader());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* folders = window.findChild<FolderList*>(QStringLiteral("Dir1"));
    QSignalSpy listed(folders, &FolderList::Listed);
    QTRY_COMPARE(reader_.Waiting(), 1);

    if (how == QStringLiteral("open")) {
        QVERIFY(folders->SetPath(fast));
    } else {
        auto* drives = window.findChild<QComboBox*>(QStringLiteral("Drive1"));
        drives->setCurrentIndex(drives->findText(Native(fast)));
    }
    QCOMPARE(folders->Path(), Native(fast));
    QVERIFY(WaitForSubfolders(*folders));
    const QStringList shown = Chain(fast) + QStringList{QStringLiteral("new")};
    QCOMPARE(ShownEntries(*folders), shown);

    // The old read ends late; the list stays with the new folder.
    reader_.LetGo();
    QTRY_COMPARE(reader_.Waiting(), 0);
    QCOMPARE(reader_.Stopped(), QStringList{HeldReader::Canonical(slow)});
    QTest::qWait(100);
    QCOMPARE(ShownEntries(*folders), shown);
    QCOMPARE(listed.count(), 1);
    QVERIFY(!folders->Listing());
}

QTEST_MAIN(SlowListingTest)
#include "qt_slow_listing_test.moc"
