// The least a Qt window with Velmoric's controls does to show itself: the
// same caption, client size, fourteen controls, captions and places, built
// from the same table, with plain Qt widgets and no logic of ours (no
// drives, no folders, no font fitting, no icon). The start-up benchmark
// times the program against it.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QWidget>

#include "ui/facts/window_facts.h"

namespace {

namespace facts = velmoric::facts;

int Pixels(int twips) { return facts::ToPixels(twips, facts::kStandardDpi); }

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* Make(const facts::Control& control, QWidget* parent) {
    const QString caption = FromUtf8(control.caption);
    switch (control.kind) {
        case facts::Kind::DriveList: return new QComboBox(parent);
        case facts::Kind::FolderList: return new QListView(parent);
        case facts::Kind::Label: return new QLabel(caption, parent);
        case facts::Kind::TextBox: return new QLineEdit(parent);
        case facts::Kind::PushButton: return new QPushButton(caption, parent);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(FromUtf8(facts::kWindowCaption));
    window.resize(Pixels(facts::kClientArea.width), Pixels(facts::kClientArea.height));
    for (const facts::Control& control : facts::kControls) {
        const facts::Twips place = control.place;
        Make(control, &window)->setGeometry(Pixels(place.left), Pixels(place.top), Pixels(place.width),
                                            Pixels(place.height));
    }
    window.show();
    return app.exec();
}
