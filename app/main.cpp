// Velmoric: the window is the whole program.
#include <QApplication>

#include "qt/velmoric_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    velmoric::qt::Velmoric window;
    window.show();
    return app.exec();
}
