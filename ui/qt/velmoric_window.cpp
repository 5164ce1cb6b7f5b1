#include "ui/qt/velmoric_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <cmath>

#include "ui/qt/drive_list.h"
#include "ui/qt/folder_list.h"
#include "ui/qt/message_box.h"
#include "ui/qt/text_box.h"
#include "ui/facts/subfolder_reader.h"
#include "ui/facts/window_facts.h"

// Resources must be registered outside any namespace.
static void LoadIconResources() { Q_INIT_RESOURCE(icons); }

namespace velmoric::qt {

namespace {

// Qt lays out in device-independent pixels, which are those of 96 dots per
// inch; it scales them to the screen itself.
int Pixels(int twips) { return facts::ToPixels(twips, facts::kStandardDpi); }

QRect PixelsOf(const facts::Twips& place) {
    return {Pixels(place.left), Pixels(place.top), Pixels(place.width), Pixels(place.height)};
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLatin1String NameOf(std::string_view name) {
    return QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}

// Gives a control its name and place from the window's table.
QWidget* Placed(QWidget* control, const facts::Control& fact) {
    control->setObjectName(NameOf(fact.name));
    control->setGeometry(PixelsOf(fact.place));
    return control;
}

// The width and height that text takes in font, fallback fonts included.
QSize CaptionExtent(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return {int(std::ceil(line.naturalTextWidth())), int(std::ceil(line.height()))};
}

// The space a label or push button gives its caption.
QSize CaptionRoom(const QWidget* control) {
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        return contents.size() - QSize(margin, 0);
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->contentsRect().size();
    }
    return control->size();
}

}  // namespace

Velmoric::Velmoric(const std::function<QStringList()>& driveRoots,
                   std::shared_ptr<const facts::SubfolderReader> folderReader,
                   std::shared_ptr<const facts::DriveLabelReader> driveChecks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(NameOf(facts::kWindowName));
    setWindowTitle(FromUtf8(facts::kWindowCaption));
    LoadIconResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/velmoric-16.png"));
    icon.addFile(QStringLiteral(":/icons/velmoric-32.png"));
    icon.addFile(QStringLiteral(":/icons/velmoric-32-mono.png"));
    setWindowIcon(icon);
    resize(Pixels(facts::kClientArea.width), Pixels(facts::kClientArea.height));

    CreateControls(driveRoots, folderReader, driveChecks);

    for (const facts::LabelOf& pair : facts::kLabels) {
        static_cast<QLabel*>(Control(pair.label))->setBuddy(Control(pair.box));
    }
    // The labels hold places in the tab order but never take the focus.
    QWidget* previous = nullptr;
    for (const std::string_view name : facts::kTabOrder) {
        if (previous) setTabOrder(previous, Control(name));
        previous = Control(name);
    }
    Control(facts::kTabOrder.front())->setFocus();

    FitCaptionFont();

    // The working folder, whatever it holds and whether or not it can be
    // listed; should it be no folder at all, the list holds none, and no
    // drawing is written until one is chosen.
    workingFolder_ = facts::FullFolderPath(".");
    shownDrive_ = drive1_->Drive();
    dir1_->OpenFolder(workingFolder_);

    connect(drive1_, &DriveList::Change, this, &Velmoric::ChangeDrive);
    connect(dir1_, &FolderList::Opened, this, &Velmoric::FolderOpened);
    connect(dir1_, &FolderList::Refused, this, &Velmoric::FolderRefused);
    connect(static_cast<QPushButton*>(Control("Command1")), &QPushButton::clicked, this, &Velmoric::Convert);
    connect(static_cast<QPushButton*>(Control("Command2")), &QPushButton::clicked, this, &Velmoric::Exit);
}

Velmoric::~Velmoric() = default;

// Makes each control of the table, in the table's order, as its kind asks.
void Velmoric::CreateControls(const std::function<QStringList()>& driveRoots,
                              const std::shared_ptr<const facts::SubfolderReader>& folderReader,
                              const std::shared_ptr<const facts::DriveLabelReader>& driveChecks) {
    for (std::size_t i = 0; i < facts::kControls.size(); ++i) {
        const facts::Control& fact = facts::kControls[i];
        const QString caption = FromUtf8(fact.caption);
        QWidget* control = nullptr;
        switch (fact.kind) {
            case facts::Kind::DriveList:
                control = drive1_ = new DriveList(driveRoots, driveChecks, this);
                control->setAccessibleName(FromUtf8(facts::kDriveListName));
                break;
            case facts::Kind::FolderList:
                control = dir1_ = new FolderList(this, folderReader);
                control->setAccessibleName(FromUtf8(facts::kFolderListName));
                break;
            case facts::Kind::Label: {
                auto* label = new QLabel(caption, this);
                label->setTextFormat(Qt::PlainText);
                control = label;
                break;
            }
            case facts::Kind::TextBox:
                control = new TextBox(this);
                break;
            case facts::Kind::PushButton: {
                // Neither button is the default: Enter presses neither.
                auto* button = new QPushButton(caption, this);
                button->setAutoDefault(false);
                button->setDefault(false);
                control = button;
                break;
            }
        }
        controls_[i] = Placed(control, fact);
    }
}

// The system's interface font with Japanese fallbacks, at the largest pixel
// size not above its own at which every caption fits its control whole.
void Velmoric::FitCaptionFont() {
    QFont font = QApplication::font(this);
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    for (const std::string_view face : facts::kJapaneseFaces) families << FromUtf8(face);
    font.setFamilies(families);

    const auto allFit = [this](const QFont& candidate) {
        for (const facts::Control& fact : facts::kControls) {
            if (fact.kind != facts::Kind::Label && fact.kind != facts::Kind::PushButton) continue;
            const QSize extent = CaptionExtent(candidate, FromUtf8(fact.caption));
            const QSize room = CaptionRoom(Control(fact.name));
            if (extent.width() > room.width() || extent.height() > room.height()) return false;
        }
        return true;
    };

    for (int size = QFontInfo(font).pixelSize(); size >= facts::kSmallestCaptionPixels; --size) {
        font.setPixelSize(size);
        if (allFit(font)) break;
    }
    setFont(font);
}

std::string Velmoric::BoxText(Box box) const {
    return static_cast<const QLineEdit*>(Control(facts::ControlOf(box)))->text().toStdString();
}

std::string Velmoric::FolderPath() const { return dir1_->Folder(); }

std::optional<FileIdentity> Velmoric::ChosenFolder() const { return dir1_->Identity(); }

void Velmoric::ShowMessage(const Message& message) { ShowMessageBox(this, QString::fromStdString(message.text)); }

void Velmoric::Convert() { RunConvertCommand(*this); }

void Velmoric::Exit() { QCoreApplication::quit(); }

// The folder list follows the drive list to the chosen root's current
// folder, checked off the window's thread. A root found to be no folder
// takes both lists back to where they were.
void Velmoric::ChangeDrive() {
    const QString root = drive1_->Drive();
    const QString folder = drive1_->CurrentFolderOf(root);
    // The working folder by its own bytes, whatever they are.
    const bool working = folder != QDir::toNativeSeparators(root);
    openingDrive_ = root;
    if (!dir1_->OpenFolder(working ? workingFolder_ : QFile::encodeName(QDir::fromNativeSeparators(root)).toStdString())) {
        openingDrive_.clear();
        drive1_->ReturnTo(shownDrive_);
    } else if (!dir1_->Opening()) {
        // The folder was current already.
        FolderOpened();
    }
}

void Velmoric::FolderOpened() {
    if (openingDrive_.isEmpty()) return;
    shownDrive_ = openingDrive_;
    openingDrive_.clear();
}

void Velmoric::FolderRefused() {
    openingDrive_.clear();
    drive1_->ReturnTo(shownDrive_);
}

}  // namespace velmoric::qt
