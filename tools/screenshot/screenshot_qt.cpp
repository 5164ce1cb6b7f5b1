// Renders the main window, filled in with an example, into the PNG file
// named by the first argument. Run it with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>

#include "ui/qt/folder_list.h"
#include "ui/qt/velmoric_window.h"
#include "tools/screenshot/screenshot_example.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: velmoric_screenshot <file.png>\n");
        return 2;
    }
    velmoric::qt::Velmoric window;
    for (const auto& [name, text] : velmoric::screenshot::kExample) {
        static_cast<QLineEdit*>(window.Control(name))
            ->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    window.show();
    QApplication::processEvents();
    // The folder list reads its subfolders on a thread of its own; the
    // picture shows them.
    const auto* folders = window.findChild<velmoric::qt::FolderList*>(QStringLiteral("Dir1"));
    while (folders->Listing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    if (!window.grab().save(arguments[1], "PNG")) {
        std::fprintf(stderr, "velmoric_screenshot: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
