// Conversions and Exit through the window, as the user does them.
#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ui/qt/folder_list.h"
#include "tests/qt/qt_test_support.h"
#include "ui/qt/velmoric_window.h"

using velmoric::qt::FolderList;
using velmoric::qt::Velmoric;
using namespace velmoric::qt::testing;

namespace {

// Reads the whole file; a file that cannot be opened gives an empty array, so a check against a
// missing drawing fails instead of stopping the test.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every drawing below folder.
QStringList Drawings(const QString& folder) {
    // Searches every subfolder for *.dxf files, so a drawing written anywhere below the temporary
    // folder is found; the tests compare the whole list to catch a drawing in the wrong folder.
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.dxf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

// Runs the event loop until the program is told to end, or fails after a
// few seconds. Returns whether it ended.
bool EndsProgram(const std::function<void()>& action) {
    // The guard ends the loop with code 1 after 5000 ms, which makes the result false when nothing
    // else ends the program in time.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // Queued with a zero delay so the action runs inside the loop that exec starts below, where
    // its request to end the program can stop that loop.
    QTimer::singleShot(0, action);
    // exec returns the code given to exit, so the result is true only when the loop was ended with
    // 0 rather than by the guard.
    return QCoreApplication::exec() == 0;
}

}  // namespace

// Qt Test calls init before each test function and each data row, and cleanup after, so every case
// starts from fresh folders and a new window.
class ConvertTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drawingGoesToFolderListsCurrentFolder_data();
    void drawingGoesToFolderListsCurrentFolder();
    void emptyBoxesGiveTwoMessagesAndNoDrawing();
    void templateIsLookedForInWorkingFolderOnly();
    void exitEndsProgramAtOnce();
    void closingWindowEndsProgram();

private:
    // disk1/jobs is the working folder and holds the template; disk1 and
    // disk2 are the drives.
    QString Path(const QString& below) const { return top_ + u'/' + below; }
    // findChild gives null when no child has that object name and type.
    template <typename T = QWidget>
    T* Control(const char* name) const {
        return window_->findChild<T*>(QLatin1String(name));
    }
    // Text3 is given flight.txt, and the conversion tests expect the drawing to be named
    // flight.dxf.
    void TypeEveryBox() {
        const std::pair<const char*, const char*> typed[] = {
            {"Text1", "100"}, {"Text4", "300"}, {"Text2", "150"}, {"Text5", "1000"}, {"Text3", "flight.txt"}};
        for (const auto& [name, text] : typed) Control<QLineEdit>(name)->setText(QLatin1String(text));
    }
    // Centre of the entry's row in viewport coordinates, where the mouse gestures land.
    QPoint EntryCentre(const QString& entry) const {
        const auto* folders = Control<FolderList>("Dir1");
        return folders->visualRect(folders->model()->index(RowOf(*folders, entry), 0)).center();
    }

    // Created in this order by init and destroyed in reverse by cleanup, so the window goes before
    // the working folder and the temporary folder.
    std::unique_ptr<QTemporaryDir> folder_;
    QString top_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<MessageRecorder> messages_;
    std::unique_ptr<Velmoric> window_;
};

void ConvertTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // The canonical path resolves symbolic links in the temporary location, so it matches the
    // paths that the window reports.
    top_ = QFileInfo(folder_->path()).canonicalFilePath();
    QVERIFY(MakeFolders(top_, {QStringLiteral("disk1/jobs/out"), QStringLiteral("disk2")}));
    // The template starts in the working folder; templateIsLookedForInWorkingFolderOnly moves it
    // away.
    QVERIFY(QFile::copy(QStringLiteral(VELMORIC_SAMPLE_TEMPLATE), Path(QStringLiteral("disk1/jobs/PreData.txt"))));
    working_ = std::make_unique<WorkingFolder>(Path(QStringLiteral("disk1/jobs")));
    messages_ = std::make_unique<MessageRecorder>();
    window_ = std::make_unique<Velmoric>([this] {
        return QStringList{Path(QStringLiteral("disk1")), Path(QStringLiteral("disk2"))};
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Waits until the folder list has loaded its entries, so EntryCentre can find rows such as
    // out.
    QVERIFY(WaitForSubfolders(*Control<FolderList>("Dir1")));
}

void ConvertTest::cleanup() {
    window_.reset();
    messages_.reset();
    working_.reset();
    folder_.reset();
}

void ConvertTest::drawingGoesToFolderListsCurrentFolder_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("target");  // below the temporary folder

    // Each gesture is a verb and an entry; the empty gesture leaves the folder list as the window
    // opened it.
    QTest::newRow("as started") << QString() << QStringLiteral("disk1/jobs");
    QTest::newRow("subfolder only highlighted") << QStringLiteral("click out") << QStringLiteral("disk1/jobs");
    QTest::newRow("subfolder opened") << QStringLiteral("double-click out") << QStringLiteral("disk1/jobs/out");
    QTest::newRow("ancestor opened") << QStringLiteral("double-click disk1") << QStringLiteral("disk1");
    QTest::newRow("other drive chosen") << QStringLiteral("drive disk2") << QStringLiteral("disk2");
}

void ConvertTest::drawingGoesToFolderListsCurrentFolder() {
    QFETCH(QString, gesture);
    QFETCH(QString, target);

    auto* folders = Control<FolderList>("Dir1");
    // The second word of the gesture, e.g. "double-click out" gives "out"; an empty gesture gives
    // an empty entry, which no branch below uses.
    const QString entry = gesture.section(u' ', 1);
    if (gesture.startsWith(QStringLiteral("click"))) {
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, EntryCentre(entry));
        // A single click only highlights the row; that row's target shows the path stays
        // disk1/jobs.
        QCOMPARE(folders->currentIndex().data().toString(), entry);
    } else if (gesture.startsWith(QStringLiteral("double-click"))) {
        DoubleClick(*folders, EntryCentre(entry));
    } else if (gesture.startsWith(QStringLiteral("drive"))) {
        auto* drives = Control<QComboBox>("Drive1");
        // The drive box lists roots in native form, so the lookup uses Native as well.
        drives->setCurrentIndex(drives->findText(Native(Path(entry))));
    }
    QCOMPARE(folders->Path(), Native(Path(target)));
    QVERIFY(WaitForSubfolders(*folders));

    TypeEveryBox();
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);

    QCOMPARE(messages_->texts, QStringList{QStringLiteral("変換しました")});
    QCOMPARE(messages_->titles, QStringList{QStringLiteral("Pandrel")});
    const QString drawing = Path(target + QStringLiteral("/flight.dxf"));
    // Exactly one drawing below the whole temporary folder, so nothing was written beside the
    // target.
    QCOMPARE(Drawings(top_), QStringList{drawing});
    QCOMPARE(QString::fromStdString(window_->outputPath), QDir::toNativeSeparators(drawing));
    // The template path stays relative whatever the output folder is.
    QCOMPARE(window_->templatePath, std::string("./PreData.txt"));

    // The template's opening, then the blank, then the end.
    const QByteArray written = Contents(drawing);
    // The output uses CRLF line endings.
    QVERIFY(written.startsWith(Contents(QStringLiteral(VELMORIC_SAMPLE_TEMPLATE))));
    QVERIFY(written.contains("\r\nCIRCLE\r\n"));
    QVERIFY(written.endsWith("\r\nEOF\r\n"));
    // The boxes keep what was typed.
    QCOMPARE(Control<QLineEdit>("Text3")->text(), QStringLiteral("flight.txt"));
}

// With every box empty, both messages appear in this order, and no drawing or output path results.
void ConvertTest::emptyBoxesGiveTwoMessagesAndNoDrawing() {
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(messages_->texts, (QStringList{QStringLiteral("ファイル名を入力してください。"),
                                            QStringLiteral("直径を入力してください。")}));
    QCOMPARE(messages_->titles, (QStringList{QStringLiteral("Pandrel"), QStringLiteral("Pandrel")}));
    QVERIFY(Drawings(top_).isEmpty());
    QVERIFY(window_->outputPath.empty());
}

void ConvertTest::templateIsLookedForInWorkingFolderOnly() {
    // The template sits in the output folder, not in the working folder.
    QVERIFY(QFile::rename(Path(QStringLiteral("disk1/jobs/PreData.txt")),
                          Path(QStringLiteral("disk1/jobs/out/PreData.txt"))));
    // The output folder now holds the template, yet conversion must still fail with a single
    // message.
    DoubleClick(*Control<FolderList>("Dir1"), EntryCentre(QStringLiteral("out")));
    TypeEveryBox();
    QTest::mouseClick(Control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(messages_->texts, QStringList{QStringLiteral("PreData.txtファイルが存在しません")});
    QVERIFY(Drawings(top_).isEmpty());
}

void ConvertTest::exitEndsProgramAtOnce() {
    TypeEveryBox();
    // Command2 ends the program with code 0, shows no message and writes nothing, even with every
    // box filled.
    QVERIFY(EndsProgram([this] { QTest::mouseClick(Control<QPushButton>("Command2"), Qt::LeftButton); }));
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(Drawings(top_).isEmpty());
}

void ConvertTest::closingWindowEndsProgram() {
    TypeEveryBox();
    QVERIFY(EndsProgram([this] { window_->close(); }));
    QVERIFY(messages_->texts.isEmpty());
    QVERIFY(Drawings(top_).isEmpty());
}

// The moc include is needed because the Q_OBJECT test class is declared in this file.
QTEST_MAIN(ConvertTest)
#include "qt_convert_test.moc"
