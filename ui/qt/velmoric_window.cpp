#include "velmoric_window.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <cmath>

#include "drive_list.h"
#include "folder_list.h"
#include "message_box.h"
#include "window_facts.h"

// Resources must be registered outside any namespace.
static void LoadIconResources() { Q_INIT_RESOURCE(icons); }

namespace velmoric::qt {

namespace {

// Qt lays out in device-independent pixels, which are those of 96 dots per
// inch; it scales them to the screen itself.
int Pixels(int twips) { return facts::ToPixels(twips, facts::kStandardDpi); }

QRect PlaceOf(std::string_view name) {
    const facts::Twips place = facts::ControlNamed(name).place;
    return {Pixels(place.left), Pixels(place.top), Pixels(place.width), Pixels(place.height)};
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString CaptionOf(std::string_view name) { return FromUtf8(facts::ControlNamed(name).caption); }

QLatin1String NameOf(std::string_view name) {
    return QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}

// Fonts that carry Japanese forms, tried after the system's own for
// characters it lacks.
const QStringList kJapaneseFallbacks = {
    QStringLiteral("Yu Gothic UI"),       QStringLiteral("Meiryo UI"),        QStringLiteral("MS UI Gothic"),
    QStringLiteral("Hiragino Sans"),      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP"),
    QStringLiteral("IPAPGothic"),         QStringLiteral("VL PGothic"),       QStringLiteral("TakaoPGothic"),
};

// Below this the captions would not be legible anyway.
constexpr int kSmallestPixelSize = 8;

// Gives a control its name and place from the window's table.
template <typename T>
T* Placed(T* control, std::string_view name) {
    control->setObjectName(NameOf(name));
    control->setGeometry(PlaceOf(name));
    return control;
}

QLabel* MakeLabel(QWidget* parent, std::string_view name) {
    auto* label = Placed(new QLabel(CaptionOf(name), parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, std::string_view name) { return Placed(new QLineEdit(parent), name); }

QPushButton* MakeButton(QWidget* parent, std::string_view name) {
    auto* button = Placed(new QPushButton(CaptionOf(name), parent), name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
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

Velmoric::Velmoric(const std::function<QStringList()>& driveRoots, QWidget* parent)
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

    drive1_ = Placed(new DriveList(driveRoots, this), "Drive1");
    dir1_ = Placed(new FolderList(this), "Dir1");
    label1_ = MakeLabel(this, "Label1");
    text1_ = MakeBox(this, "Text1");
    label4_ = MakeLabel(this, "Label4");
    text4_ = MakeBox(this, "Text4");
    label3_ = MakeLabel(this, "Label3");
    text2_ = MakeBox(this, "Text2");
    label5_ = MakeLabel(this, "Label5");
    text5_ = MakeBox(this, "Text5");
    label2_ = MakeLabel(this, "Label2");
    text3_ = MakeBox(this, "Text3");
    command1_ = MakeButton(this, "Command1");
    command2_ = MakeButton(this, "Command2");

    for (const facts::LabelOf& pair : facts::kLabels) {
        findChild<QLabel*>(NameOf(pair.label))->setBuddy(findChild<QWidget*>(NameOf(pair.box)));
    }
    // The labels hold places in the tab order but never take the focus.
    QWidget* previous = nullptr;
    for (const std::string_view name : facts::kTabOrder) {
        QWidget* control = findChild<QWidget*>(NameOf(name));
        if (previous) setTabOrder(previous, control);
        previous = control;
    }
    command1_->setFocus();

    FitCaptionFont();

    // The working folder; its root should it not be readable.
    if (!dir1_->SetPath(drive1_->CurrentFolderOf(drive1_->Drive()))) dir1_->SetPath(drive1_->Drive());
    shownDrive_ = drive1_->currentIndex();

    connect(drive1_, &DriveList::Change, this, &Velmoric::ChangeDrive);
    connect(command1_, &QPushButton::clicked, this, &Velmoric::Convert);
    connect(command2_, &QPushButton::clicked, this, &Velmoric::Exit);
}

Velmoric::~Velmoric() = default;

// The system's interface font with Japanese fallbacks, at the largest pixel
// size not above its own at which every caption fits its control whole.
void Velmoric::FitCaptionFont() {
    QFont font = QApplication::font(this);
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    families << kJapaneseFallbacks;
    font.setFamilies(families);

    const QList<const QWidget*> captioned = {label1_, label2_, label3_, label4_, label5_, command1_, command2_};
    const auto captionOf = [](const QWidget* control) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
        return static_cast<const QPushButton*>(control)->text();
    };
    const auto allFit = [&](const QFont& candidate) {
        for (const QWidget* control : captioned) {
            const QSize extent = CaptionExtent(candidate, captionOf(control));
            const QSize room = CaptionRoom(control);
            if (extent.width() > room.width() || extent.height() > room.height()) return false;
        }
        return true;
    };

    for (int size = QFontInfo(font).pixelSize(); size >= kSmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (allFit(font)) break;
    }
    setFont(font);
}

std::string Velmoric::BoxText(Box box) const {
    const QLineEdit* boxes[] = {text1_, text2_, text3_, text4_, text5_};
    return boxes[static_cast<int>(box)]->text().toStdString();
}

std::string Velmoric::FolderPath() const { return dir1_->Path().toStdString(); }

void Velmoric::ShowMessage(const std::string& text) { ShowMessageBox(this, QString::fromStdString(text)); }

void Velmoric::Convert() { RunConvertCommand(*this); }

void Velmoric::Exit() { QCoreApplication::quit(); }

// The folder list follows the drive list to the chosen root's current
// folder. A root that cannot be read leaves both lists where they were.
void Velmoric::ChangeDrive() {
    if (dir1_->SetPath(drive1_->CurrentFolderOf(drive1_->Drive()))) {
        shownDrive_ = drive1_->currentIndex();
        return;
    }
    const QSignalBlocker quiet(drive1_);
    drive1_->setCurrentIndex(shownDrive_);
}

}  // namespace velmoric::qt
