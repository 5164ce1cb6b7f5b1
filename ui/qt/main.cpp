// Velmoric: the window is the whole program.
#include <QApplication>

#include "ui/qt/velmoric_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The desktop entry's id, by which the desktop finds the running
    // window's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("invalid.velmoric.Velmoric"));
    velmoric::qt::Velmoric window;
    window.show();
    return app.exec();
}
