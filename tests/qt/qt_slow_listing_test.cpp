// Folders whose subfolders take long to read, as on a slow share: the
// reader that holds each read of a chosen folder until the test lets it go
// (tests/facts/held_reader.h) stands in for the file system's. What the
// list's model does with such reads is tested in tests/facts; here, what the
// Qt window draws and sends meanwhile: it shows and answers before the list
// is full, the subfolders come in where the chain already stands, and
// another folder or drive chosen drops the read.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "tests/facts/held_reader.h"
#include "ui/qt/folder_list.h"
#include "ui/qt/velmoric_window.h"
#include "tests/qt/qt_test_support.h"

using velmoric::qt::FolderList;
using velmoric::facts::testing::HeldReader;
using velmoric::qt::Velmoric;
using namespace velmoric::qt::testing;

namespace {

QString Canonical(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }

std::string Utf8(const QString& text) { return text.toStdString(); }

// The names the list shows for the chain from the root to folder.
QStringList Chain(const QString& folder) {
    QStringList chain = Canonical(folder).split(u'/', Qt::SkipEmptyParts);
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
    void windowPaintsAndEndsWhileAFolderIsBeingOpened();
    void subfoldersComeInWhereTheChainStands();
    void changingFolderMidReadDropsTheOldRead_data();
    void changingFolderMidReadDropsTheOldRead();

private:
    QString Path(const QString& below) const { return folder_->path() + u'/' + below; }

    std::unique_ptr<QTemporaryDir> folder_;
    std::shared_ptr<HeldReader> reader_;
};

// jobs/ holds the template and three subfolders; slow/ and fast/ hold
// subfolders of their own.
void SlowListingTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(MakeFolders(folder_->path(), {QStringLiteral("jobs/c"), QStringLiteral("jobs/a"), QStringLiteral("jobs/b"),
                                          QStringLiteral("slow/old"), QStringLiteral("fast/new")}));
    QVERIFY(QFile::copy(QStringLiteral(VELMORIC_SAMPLE_TEMPLATE), Path(QStringLiteral("jobs/PreData.txt"))));
    reader_ = std::make_shared<HeldReader>();
}

void SlowListingTest::cleanup() {
    // No read may outlast the test's folders.
    reader_->LetGo();
    QTRY_COMPARE(reader_->Waiting(), std::size_t{0});
    folder_.reset();
}

void SlowListingTest::windowShowsAndConvertsBeforeTheListIsFull() {
    const QString jobs = Path(QStringLiteral("jobs"));
    WorkingFolder working(jobs);
    MessageRecorder messages;
    reader_->Hold(Utf8(jobs));

    const QString root = folder_->path();
    Velmoric window([root] { return QStringList{root}; }, reader_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* folders = window.findChild<FolderList*>(QStringLiteral("Dir1"));

    // Shown with the chain alone while the read waits, the folder known.
    QTRY_COMPARE(reader_->Waiting(), std::size_t{1});
    QTRY_VERIFY(!folders->Opening());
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
    reader_->LetGo();
    QVERIFY(WaitForSubfolders(*folders));
    const QStringList subfolders = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QCOMPARE(ShownEntries(*folders), Chain(jobs) + subfolders);
}

namespace {

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

}  // namespace

// The working folder's disk does not answer for seconds (a share whose
// server has gone): the window paints all the while, the list shows the
// folder is being opened, Convert writes nothing, and 終　了 ends the
// program at once.
void SlowListingTest::windowPaintsAndEndsWhileAFolderIsBeingOpened() {
    const QString jobs = Path(QStringLiteral("jobs"));
    WorkingFolder working(jobs);
    MessageRecorder messages;
    reader_->HoldEntering(Utf8(jobs));

    const QString root = folder_->path();
    Velmoric window([root] { return QStringList{root}; }, reader_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* folders = window.findChild<FolderList*>(QStringLiteral("Dir1"));
    QTRY_COMPARE(reader_->Waiting(), std::size_t{1});
    QVERIFY(folders->Opening());
    QCOMPARE(folders->viewport()->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(ShownEntries(*folders), Chain(jobs));

    // Two seconds of the held disk: every repaint asked for is painted.
    auto* convert = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    PaintCounter paints(convert);
    for (int i = 0; i < 20; ++i) {
        convert->update();
        QTest::qWait(100);
    }
    QVERIFY2(paints.count >= 10, qPrintable(QString::number(paints.count)));
    QCOMPARE(reader_->Waiting(), std::size_t{1});

    const std::pair<const char*, const char*> typed[] = {
        {"Text1", "100"}, {"Text4", "300"}, {"Text2", "150"}, {"Text5", "1000"}, {"Text3", "flight"}};
    for (const auto& [name, text] : typed) {
        window.findChild<QLineEdit*>(QLatin1String(name))->setText(QLatin1String(text));
    }
    QTest::mouseClick(convert, Qt::LeftButton);
    QCOMPARE(messages.texts, QStringList{QStringLiteral("フォルダーが見つかりません。")});
    QVERIFY(!QFile::exists(Path(QStringLiteral("jobs/flight.dxf"))));

    // 終　了 while the disk still holds.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QTimer::singleShot(0, [&window] {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(reader_->Waiting(), std::size_t{1});
}

// The highlight that the user moved while the subfolders were read, and the
// scroll position, stay where they were.
void SlowListingTest::subfoldersComeInWhereTheChainStands() {
    // A chain long enough to scroll.
    QString deep = Path(QStringLiteral("jobs"));
    for (int i = 0; i < 30; ++i) deep += QStringLiteral("/level%1").arg(i);
    QVERIFY(QDir().mkpath(deep));
    QVERIFY(MakeFolders(deep, {QStringLiteral("x"), QStringLiteral("y")}));

    FolderList list(nullptr, reader_);
    list.resize(185, 230);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    reader_->Hold(Utf8(deep));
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

    reader_->LetGo();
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
    reader_->Hold(Utf8(slow));
    Velmoric window([slow, fast] { return QStringList{slow, fast}; }, reader_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* folders = window.findChild<FolderList*>(QStringLiteral("Dir1"));
    QSignalSpy listed(folders, &FolderList::Listed);
    QTRY_COMPARE(reader_->Waiting(), std::size_t{1});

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
    reader_->LetGo();
    QTRY_COMPARE(reader_->Waiting(), std::size_t{0});
    QCOMPARE(reader_->Stopped(), std::vector<std::string>{Utf8(Canonical(slow))});
    QTest::qWait(100);
    QCOMPARE(ShownEntries(*folders), shown);
    QCOMPARE(listed.count(), 1);
    QVERIFY(!folders->Listing());
}

QTEST_MAIN(SlowListingTest)
#include "qt_slow_listing_test.moc"
