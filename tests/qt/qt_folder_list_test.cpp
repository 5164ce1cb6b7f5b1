// The folder list: what it shows, in the desktop's collation, how Path reads
// and is written, and which gestures open an entry and which only highlight
// one. Which folders are hidden, links, and the reads are the model's
// (tests/facts/folder_model_test.cpp).
#include <QCollator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "ui/qt/file_order.h"
#include "ui/qt/folder_list.h"
#include "tests/qt/qt_test_support.h"

using velmoric::qt::FolderList;
using namespace velmoric::qt::testing;

class FolderListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsChainThenSortedSubfolders();
    void manySubfoldersInOrderWhicheverRowIsReadFirst_data();
    void manySubfoldersInOrderWhicheverRowIsReadFirst();
    void folderIconsAreTheStyles();
    void folderIconsFollowAStyleOfItsOwn();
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
    QString Jobs(const QString& below = {}) const {
        const QString jobs = folder_->path() + QStringLiteral("/jobs");
        return below.isEmpty() ? jobs : jobs + u'/' + below;
    }
    // The subfolders that the list shows below the chain.
    QStringList ShownSubfolders() const {
        return ShownEntries(*list_).mid(RowOf(*list_, QFileInfo(list_->Path()).fileName()) + 1);
    }
    // The picture that row shows, at the size the list draws it.
    QImage IconAt(int row) const {
        const int extent = list_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list_.get());
        return list_->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(extent).toImage();
    }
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
    QVERIFY(MakeFolders(folder_->path(), {QStringLiteral("jobs/9"), QStringLiteral("jobs/10/deeper"),
                                          QStringLiteral("jobs/2024"), QStringLiteral("jobs/b"),
                                          QStringLiteral("jobs/Ab"), QStringLiteral("jobs/aa"),
                                          QStringLiteral("jobs/図面"), QStringLiteral("jobs/.hidden")}));
    QFile file(Jobs(QStringLiteral("notes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    list_ = std::make_unique<FolderList>();
    list_->resize(185, 400);
    list_->show();
    QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
    QVERIFY(OpenAndList(*list_, Jobs()));
}

void FolderListTest::cleanup() {
    list_.reset();
    folder_.reset();
}

void FolderListTest::showsChainThenSortedSubfolders() {
    // The chain: the root, then each folder down to jobs.
    QStringList chain;
    for (QDir dir(QFileInfo(Jobs()).canonicalFilePath());;) {
        chain.prepend(dir.isRoot() ? QDir::toNativeSeparators(dir.path()) : dir.dirName());
        if (!dir.cdUp()) break;
    }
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
    QCOMPARE(ShownEntries(*list_), chain + subfolders);
    // The current folder is the highlighted entry.
    QCOMPARE(list_->currentIndex().row(), chain.size() - 1);
}

// Far more subfolders than a screen of the list holds, in shuffled order on
// disk; the list must show all of them in the file manager's order whichever
// row is asked for first.
void FolderListTest::manySubfoldersInOrderWhicheverRowIsReadFirst_data() {
    QTest::addColumn<QString>("firstRead");
    QTest::newRow("first row") << QStringLiteral("first");
    QTest::newRow("last row") << QStringLiteral("last");
    QTest::newRow("a middle row") << QStringLiteral("middle");
    QTest::newRow("none until the list has been drawn") << QStringLiteral("drawn");
}

void FolderListTest::manySubfoldersInOrderWhicheverRowIsReadFirst() {
    QFETCH(QString, firstRead);
    QStringList names;
    for (int i = 0; i < 300; ++i) {
        switch (i % 4) {
            case 0: names << QStringLiteral("part%1").arg(i); break;
            case 1: names << QStringLiteral("Job_%1").arg(i); break;
            case 2: names << QStringLiteral("図面 %1").arg(i); break;
            default: names << QStringLiteral("job_%1").arg(i - 2); break;  // Job_ and job_ of one number
        }
    }
    QStringList shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    QVERIFY(MakeFolders(Jobs(QStringLiteral("many")), shuffled));

    // A plain full sort by the same rule, names equal but for case by code
    // point.
    const QCollator collator = velmoric::qt::FileOrderCollator();
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    QCOMPARE(names.indexOf(QStringLiteral("Job_5")) + 1, names.indexOf(QStringLiteral("job_5")));
    QVERIFY(names.indexOf(QStringLiteral("part8")) < names.indexOf(QStringLiteral("part12")));

    QVERIFY(OpenAndList(*list_, Jobs(QStringLiteral("many"))));
    const int top = RowOf(*list_, QStringLiteral("many")) + 1;
    const auto shownAt = [this, top](qsizetype i) { return list_->model()->index(top + int(i), 0).data().toString(); };
    if (firstRead == QStringLiteral("first")) {
        QCOMPARE(shownAt(0), names.first());
    } else if (firstRead == QStringLiteral("last")) {
        QCOMPARE(shownAt(names.size() - 1), names.last());
    } else if (firstRead == QStringLiteral("middle")) {
        QCOMPARE(shownAt(150), names[150]);
    } else {
        list_->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QCOMPARE(ShownSubfolders(), names);
}

void FolderListTest::folderIconsAreTheStyles() {
    list_->viewport()->repaint();
    QCoreApplication::processEvents();
    const int extent = list_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list_.get());
    const QImage open = list_->style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, list_.get()).pixmap(extent).toImage();
    const QImage closed = list_->style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, list_.get()).pixmap(extent).toImage();
    QVERIFY(!open.isNull() && !closed.isNull());
    QVERIFY(open != closed);
    const int current = list_->currentIndex().row();
    for (int row = 0; row < list_->model()->rowCount(); ++row) {
        QVERIFY2(IconAt(row) == (row <= current ? open : closed), qPrintable(QString::number(row)));
    }
}

namespace {

// A style whose folder pictures are plain squares of one colour.
class SquareFolderStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    static QIcon Square(Qt::GlobalColor colour) {
        QPixmap square(16, 16);
        square.fill(colour);
        return QIcon(square);
    }
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_DirOpenIcon) return Square(Qt::red);
        if (icon == SP_DirClosedIcon) return Square(Qt::blue);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return metric == PM_SmallIconSize ? 16 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

// The list shows whatever folder pictures its style gives, once drawn.
void FolderListTest::folderIconsFollowAStyleOfItsOwn() {
    SquareFolderStyle style;
    list_->setStyle(&style);
    list_->viewport()->repaint();
    const QImage red = SquareFolderStyle::Square(Qt::red).pixmap(16).toImage();
    const QImage blue = SquareFolderStyle::Square(Qt::blue).pixmap(16).toImage();
    QTRY_VERIFY(IconAt(0) == red);
    QCOMPARE(IconAt(list_->currentIndex().row()), red);
    QCOMPARE(IconAt(list_->model()->rowCount() - 1), blue);
    list_->setStyle(nullptr);
}

// In the written paths "@" stands for the temporary folder.
void FolderListTest::pathForms_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");  // below the temporary folder; "/" for the root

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
    WorkingFolder working(folder_->path());

    QVERIFY(OpenAndList(*list_, written.replace(u'@', folder_->path())));
    const QString path = list_->Path();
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

// A path that cannot be made full is refused at once; one that is no folder
// once that has been found, off the window's thread: the list is back where
// it was.
void FolderListTest::refusesWhatIsNoReadableFolder() {
    QFETCH(QString, written);
    const QString before = list_->Path();
    const QStringList shown = ShownEntries(*list_);
    QSignalSpy changes(list_.get(), &FolderList::Change);
    QSignalSpy refused(list_.get(), &FolderList::Refused);

    if (written.isEmpty()) {
        QVERIFY(!list_->SetPath(written));
        QCOMPARE(changes.count(), 0);
    } else {
        QVERIFY(list_->SetPath(written.replace(u'@', folder_->path())));
        QVERIFY(refused.wait(10000));
        QVERIFY(!list_->Listing());
    }
    QCOMPARE(list_->Path(), before);
    QCOMPARE(ShownEntries(*list_), shown);
}

void FolderListTest::changeOnlyOnRealChange() {
    QSignalSpy changes(list_.get(), &FolderList::Change);
    QVERIFY(OpenAndList(*list_, Jobs()));
    QVERIFY(OpenAndList(*list_, Jobs() + u'/'));
    QVERIFY(OpenAndList(*list_, Jobs(QStringLiteral("10/.."))));
    QCOMPARE(changes.count(), 0);

    QVERIFY(OpenAndList(*list_, Jobs(QStringLiteral("b"))));
    QCOMPARE(changes.count(), 1);
    QVERIFY(OpenAndList(*list_, Jobs()));
    QCOMPARE(changes.count(), 2);
}

void FolderListTest::singleClickAndArrowsOnlyHighlight() {
    const QString before = list_->Path();
    QSignalSpy changes(list_.get(), &FolderList::Change);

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
    DoubleClick(*list_, Centre(QStringLiteral("10")));
    QCOMPARE(list_->Path(), Native(Jobs(QStringLiteral("10"))));
    QVERIFY(WaitForSubfolders(*list_));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(ShownEntries(*list_).mid(RowOf(*list_, QStringLiteral("10"))),
             (QStringList{QStringLiteral("10"), QStringLiteral("deeper")}));
}

void FolderListTest::doubleClickOnAncestorMovesUp() {
    QVERIFY(OpenAndList(*list_, Jobs(QStringLiteral("10/deeper"))));
    QSignalSpy changes(list_.get(), &FolderList::Change);

    DoubleClick(*list_, Centre(QStringLiteral("jobs")));
    QCOMPARE(list_->Path(), Native(Jobs()));
    QVERIFY(WaitForSubfolders(*list_));
    QCOMPARE(changes.count(), 1);

    // Up to the root, the top entry.
    DoubleClick(*list_, list_->visualRect(list_->model()->index(0, 0)).center());
    QCOMPARE(list_->Path(), QDir::toNativeSeparators(QDir::rootPath()));
    QCOMPARE(changes.count(), 2);

    // Double-clicking the current folder changes nothing.
    DoubleClick(*list_, list_->visualRect(list_->currentIndex()).center());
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
    QVERIFY(WaitForSubfolders(*list_));

    // Enter on an ancestor moves up.
    QTest::keyClick(list_.get(), Qt::Key_Up);  // to jobs
    QTest::keyClick(list_.get(), Qt::Key_Enter);
    QCOMPARE(list_->Path(), Native(Jobs()));
    QCOMPARE(changes.count(), 2);
}

QTEST_MAIN(FolderListTest)
#include "qt_folder_list_test.moc"
