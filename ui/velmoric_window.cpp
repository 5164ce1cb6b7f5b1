/*
 * Builds the main window from a fixed layout in twips: a drive list and a folder list, five
 * captions each tied to a text box, and the Convert and Exit buttons. The constructor places every
 * control, chains the tab order, shrinks the caption font until every caption fits, and opens the
 * working folder. BoxText, FolderPath and ShowMessage give the convert command its view of the
 * window. ChangeDrive keeps the two lists in step, using shownDrive_ as the drive list's last good
 * index to fall back to.
 */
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

// Resources must be registered outside any namespace.
static void LoadIconResources() { Q_INIT_RESOURCE(icons); }

namespace velmoric {

namespace {

// The layout is kept in twips; 15 twips make one device-independent pixel.
constexpr int kTwipsPerPixel = 15;

// Integer division truncates, but every value in this file divides by 15 exactly: 2775 twips gives
// 185 pixels, 375 gives 25.
QRect FromTwips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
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

// Plain text, so a caption is shown exactly as given and is never read as markup.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// setBuddy ties the box to its label, so the label must already exist; this is why each label
// below is made before its box.
QLineEdit* MakeBox(QWidget* parent, const char* name, QRect place, QLabel* label) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    label->setBuddy(box);
    return box;
}

// With autoDefault and default both off, Enter presses neither button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The width and height that text takes in font, fallback fonts included.
QSize CaptionExtent(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    // A single line with no width set, so the whole caption is measured unwrapped; a caption
    // counts as fitting only when it fits on one line.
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
        // The style's content area, less the button margin in width only; the height is left as
        // the style gives it.
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        return contents.size() - QSize(margin, 0);
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // The label's rectangle without its frame and margins.
        return label->contentsRect().size();
    }
    return control->size();
}

}  // namespace

Velmoric::Velmoric(const std::function<QStringList()>& driveRoots, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Velmoric"));
    setWindowTitle(QStringLiteral("Velmoric Ver 1.00 by Ferrowby"));
    LoadIconResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/velmoric-16.png"));
    icon.addFile(QStringLiteral(":/icons/velmoric-32.png"));
    icon.addFile(QStringLiteral(":/icons/velmoric-32-mono.png"));
    setWindowIcon(icon);
    // 6135 by 4695 twips: 409 by 313 pixels.
    resize(6135 / kTwipsPerPixel, 4695 / kTwipsPerPixel);

    drive1_ = new DriveList(driveRoots, this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setGeometry(FromTwips(120, 120, 2775, 300));
    dir1_ = new FolderList(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setGeometry(FromTwips(120, 480, 2775, 3450));

    // The pairs follow the calls, not the numbers: Label3 names Text2 and Label2 names Text3.
    label1_ = MakeLabel(this, "Label1", QStringLiteral("直径 (小)"), FromTwips(3000, 600, 735, 255));
    text1_ = MakeBox(this, "Text1", FromTwips(4200, 480, 1695, 375), label1_);
    label4_ = MakeLabel(this, "Label4", QStringLiteral("直径（大)"), FromTwips(3000, 1320, 735, 255));
    text4_ = MakeBox(this, "Text4", FromTwips(4200, 1200, 1695, 375), label4_);
    label3_ = MakeLabel(this, "Label3", QStringLiteral("ピッチ"), FromTwips(3000, 2040, 615, 255));
    text2_ = MakeBox(this, "Text2", FromTwips(3840, 2040, 2055, 375), label3_);
    label5_ = MakeLabel(this, "Label5", QStringLiteral("羽根長さ"), FromTwips(3000, 2640, 735, 255));
    text5_ = MakeBox(this, "Text5", FromTwips(3840, 2520, 2055, 375), label5_);
    label2_ = MakeLabel(this, "Label2", QStringLiteral("出力ファイル名"), FromTwips(3000, 3120, 1215, 255));
    text3_ = MakeBox(this, "Text3", FromTwips(3000, 3480, 3015, 375), label2_);
    command1_ = MakeButton(this, "Command1", QStringLiteral("変\u3000換"), FromTwips(1440, 4080, 1215, 495));
    command2_ = MakeButton(this, "Command2", QStringLiteral("終\u3000了"), FromTwips(3480, 4080, 1215, 495));

    // The tab order; the labels hold places between these but never take
    // the focus.
    QWidget* const tabOrder[] = {command1_, command2_, drive1_, text1_, text3_, dir1_, text2_, text4_, text5_};
    // Each call links one control to the next, so focus runs from command1_ through to text5_;
    // focus starts on command1_.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
    command1_->setFocus();

    // Only once every captioned control exists and has its geometry, since CaptionRoom reads their
    // sizes.
    FitCaptionFont();

    // The working folder; its root should it not be readable.
    if (!dir1_->SetPath(drive1_->CurrentFolderOf(drive1_->Drive()))) dir1_->SetPath(drive1_->Drive());
    // The drive list's index, kept so that ChangeDrive can go back to it.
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
    // families() can be empty, so the single family is used as the first choice.
    if (families.isEmpty()) families << font.family();
    families << kJapaneseFallbacks;
    font.setFamilies(families);

    const QList<const QWidget*> captioned = {label1_, label2_, label3_, label4_, label5_, command1_, command2_};
    const auto captionOf = [](const QWidget* control) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
        // Every control in captioned that is not a label is one of the two buttons.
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

    // From the font's own pixel size down to 8; with an own size of 12 where only 10 fits, 12 and
    // 11 fail and 10 stays. If none fits, the font stays at 8; if the own size is already below 8,
    // the loop does not run and the size is left as it is.
    for (int size = QFontInfo(font).pixelSize(); size >= kSmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (allFit(font)) break;
    }
    // Set on the window, so its children inherit the fitted font unless they set their own.
    setFont(font);
}

std::string Velmoric::BoxText(Box box) const {
    // Indexed by Box's integer value, in the order Text1, Text2, Text3, Text4, Text5.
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
        // The new root was opened, so it becomes the index to fall back to.
        shownDrive_ = drive1_->currentIndex();
        return;
    }
    // drive1_ sends no signals while its index is put back, so the reset is not taken for a new
    // choice.
    const QSignalBlocker quiet(drive1_);
    drive1_->setCurrentIndex(shownDrive_);
}

}  // namespace velmoric
