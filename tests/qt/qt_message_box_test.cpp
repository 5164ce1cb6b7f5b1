// The message box: the standard one is modal with the title, the text, OK
// and no icon; a replaced presenter receives every message instead.
#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include <string>

#include "core/convert.h"
#include "ui/qt/message_box.h"
#include "tests/qt/qt_test_support.h"
#include "core/user_texts.h"

using namespace velmoric::qt;
using namespace velmoric::qt::testing;

namespace {

// What the box showed, read while it was open.
struct Seen {
    bool found = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    int width = 0;        // of the box with its frame
    int screenWidth = 0;  // what the box's screen has room for
};

// Waits for the modal box, reads it and presses its OK button; rejects it
// should OK not be found, so that the test never hangs. Gives up after a few
// seconds.
void ReadAndDismissBox(const std::shared_ptr<Seen>& seen, int attemptsLeft = 500) {
    QTimer::singleShot(10, [seen, attemptsLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (attemptsLeft > 0) ReadAndDismissBox(seen, attemptsLeft - 1);
            return;
        }
        *seen = {true,
                 box->windowTitle(),
                 box->text(),
                 box->icon(),
                 box->standardButtons(),
                 box->windowModality(),
                 box->frameGeometry().width(),
                 box->screen()->availableGeometry().width()};
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box->reject();
        }
    });
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void standardBoxIsModalWithTitleTextOkAndNoIcon();
    void replacedPresenterReceivesMessagesUntilRestored();
    void longPathFitsOnTheScreen();
};

void MessageBoxTest::standardBoxIsModalWithTitleTextOkAndNoIcon() {
    QWidget parent;
    parent.show();
    const auto seen = std::make_shared<Seen>();
    ReadAndDismissBox(seen);
    ShowMessageBox(&parent, QStringLiteral("変換しました"));

    QVERIFY(seen->found);
    QCOMPARE(seen->title, QStringLiteral("Pandrel"));
    QCOMPARE(seen->text, QStringLiteral("変換しました"));
    QCOMPARE(seen->icon, QMessageBox::NoIcon);
    QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen->modality, Qt::ApplicationModal);
}

void MessageBoxTest::replacedPresenterReceivesMessagesUntilRestored() {
    {
        MessageRecorder outer;
        {
            MessageRecorder inner;
            ShowMessageBox(nullptr, QStringLiteral("one"));
            QCOMPARE(inner.texts, QStringList{QStringLiteral("one")});
            QCOMPARE(inner.titles, QStringList{QStringLiteral("Pandrel")});
        }
        ShowMessageBox(nullptr, QStringLiteral("two"));
        QCOMPARE(outer.texts, QStringList{QStringLiteral("two")});
    }
    // Back to the standard box.
    const auto seen = std::make_shared<Seen>();
    ReadAndDismissBox(seen);
    ShowMessageBox(nullptr, QStringLiteral("three"));
    QVERIFY(seen->found);
    QCOMPARE(seen->text, QStringLiteral("three"));
}

// A drawing of a 256-character name that could not be written: with its
// path on one line the box runs off the screen; as the message shows it,
// the box fits.
void MessageBoxTest::longPathFitsOnTheScreen() {
    QWidget parent;
    parent.show();
    const std::string path = "/home/tanaka/Velmoric/図面/2024/" + std::string(256, 'x') + ".dxf";
    const std::string reason(velmoric::reasons::kNameTooLong);
    const auto boxFor = [&parent](const std::string& text) {
        const auto seen = std::make_shared<Seen>();
        ReadAndDismissBox(seen);
        ShowMessageBox(&parent, QString::fromStdString(text));
        return *seen;
    };

    const Seen whole = boxFor(std::string(velmoric::messages::kCannotWrite) + "\n" + path + "\n" + reason);
    QVERIFY(whole.found);
    if (whole.width <= whole.screenWidth) QSKIP("this screen is wide enough for the path on one line");

    const Seen shown = boxFor(velmoric::CannotWriteMessage(path, reason));
    QVERIFY(shown.found);
    QVERIFY2(shown.width <= shown.screenWidth,
             qPrintable(QStringLiteral("%1 px wide on a screen of %2 px").arg(shown.width).arg(shown.screenWidth)));
}

QTEST_MAIN(MessageBoxTest)
#include "qt_message_box_test.moc"
