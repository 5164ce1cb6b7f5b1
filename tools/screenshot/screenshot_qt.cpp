// Renders the main window, filled in with an example, into the PNG file
// named by the first argument. Run it with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>

#include "qt/velmoric_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: velmoric_screenshot <file.png>\n");
        return 2;
    }
    velmoric::qt::Velmoric window;
    const std::pair<const char*, QString> example[] = {
        {"Text1", QStringLiteral("100")}, {"Text4", QStringLiteral("300")}, {"Text2", QStringLiteral("150")},
        {"Text5", QStringLiteral("1000")}, {"Text3", QStringLiteral("flight")},
    };
    for (const auto& [name, text] : example) {
        window.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    }
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(arguments[1], "PNG")) {
        std::fprintf(stderr, "velmoric_screenshot: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
