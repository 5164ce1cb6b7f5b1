#include "ui/qt/drive_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "ui/facts/mount_table.h"
#include "ui/qt/file_order.h"

namespace velmoric::qt {

namespace {

// A root in '/' notation without a trailing separator, except at the top.
QString CleanRoot(const QString& root) { return QDir::cleanPath(QDir::fromNativeSeparators(root)); }

bool Holds(const QString& root, const QString& path) {
    if (path == root) return true;
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return path.startsWith(prefix);
}

// The row of the checks (facts::DriveLabels) that an item stands for, which
// it keeps when rows before it leave the list.
constexpr int kCheckRowRole = Qt::UserRole + 1;

// How long after its first drawing the list starts the checks: long enough
// that their threads take no processor from the X server while it puts the
// window's first frame on the screen, too short for a user to have opened
// the list.
constexpr int kChecksAfterPaintMs = 100;

// What assistive technology reads of the drive list. On Linux Qt's own combo
// box gives its selected item as its name and leaves its label to a QLabel
// beside it; the drive list has no label, so here its name is its
// accessible name, its value the selected root, given as its text too
// (where Orca reads the value of a combo box), and its one child the popup
// list, whose rows are the roots.
class DriveListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DriveListAccessible(DriveList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The selected root as read-only text.
    QString text(int start, int end) const override { return List()->currentText().mid(start, end - start); }
    int characterCount() const override { return int(List()->currentText().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return List()->currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->PopupList()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == List()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Opens or closes the list, as Qt's combo box does.
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (List()->view()->isVisible()) {
            List()->hidePopup();
        } else {
            List()->showPopup();
        }
    }

private:
    DriveList* List() const { return static_cast<DriveList*>(widget()); }
};

QAccessibleInterface* DriveListAccessibleOf(const QString& className, QObject* object) {
    if (className != QLatin1String(DriveList::staticMetaObject.className())) return nullptr;
    auto* list = qobject_cast<DriveList*>(object);
    return list ? new DriveListAccessible(list) : nullptr;
}

}  // namespace

DriveList::DriveList(const RootSource& source, std::shared_ptr<const facts::DriveLabelReader> checks,
                     QWidget* parent)
    : QComboBox(parent), source_(source), checks_(std::move(checks)) {
    // Qt keeps one of each factory, however often it is given, until the
    // application ends.
    QAccessible::installFactory(DriveListAccessibleOf);

    const QStringList roots = Roots();
    std::vector<std::string> checked;
    std::vector<std::string> texts;
    for (int row = 0; row < int(roots.size()); ++row) {
        const QString text = QDir::toNativeSeparators(roots[row]);
        addItem(text, roots[row]);
        setItemData(row, row, kCheckRowRole);
        checked.push_back(QFile::encodeName(roots[row]).toStdString());
        texts.push_back(text.toStdString());
    }
    checks_.Show(std::move(checked), std::move(texts));

    // By the paths alone: the working folder is asked of the system, its
    // root of no file system.
    setCurrentIndex(std::max(0, RootHolding(QDir::currentPath())));
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::FollowInPopupList);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::AnnounceChoice);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::Change);

    if (!source_) {
        // The kernel marks the table for a poll (POLLPRI) whenever a file
        // system is mounted or unmounted. Opening it asks no file system.
        mounts_ = open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
        if (mounts_ >= 0) {
            auto* notifier = new QSocketNotifier(qintptr(mounts_), QSocketNotifier::Exception, this);
            connect(notifier, &QSocketNotifier::activated, this, &DriveList::FollowRoots);
        }
    }
}

QStringList DriveList::Roots() const {
    QStringList roots = source_ ? source_() : SystemRoots();
    for (QString& root : roots) root = CleanRoot(root);
    std::sort(roots.begin(), roots.end(), FileOrderCollator());
    roots.removeDuplicates();
    return roots;
}

void DriveList::FollowRoots() {
    const QStringList roots = Roots();
    {
        // The selection stays on its root, whose index may move: no change
        // of drive for the window, nor a new choice for a screen reader.
        const QSignalBlocker quiet(this);
        for (int index = count() - 1; index >= 0; --index) {
            if (roots.contains(itemData(index).toString()) || index == currentIndex()) continue;
            checks_.Forget(std::size_t(itemData(index, kCheckRowRole).toInt()));
            removeItem(index);
        }
        const QCollator order = FileOrderCollator();
        for (const QString& root : roots) {
            if (findData(root) >= 0) continue;
            int at = 0;
            while (at < count() && order.compare(itemData(at).toString(), root) < 0) ++at;
            const QString text = QDir::toNativeSeparators(root);
            const std::size_t row = checks_.Add(QFile::encodeName(root).toStdString(), text.toStdString());
            insertItem(at, text, root);
            setItemData(at, int(row), kCheckRowRole);
        }
    }
    FollowInPopupList();
    if (checksLaunched_) LaunchChecks();
}

DriveList::~DriveList() {
    // No check hands anything to the list from here on.
    checks_.Close();
    if (mounts_ >= 0) ::close(mounts_);
}

QString DriveList::Drive() const { return QDir::toNativeSeparators(currentData().toString()); }

QString DriveList::CurrentFolderOf(const QString& root) const {
    const QString clean = CleanRoot(root);
    const int holder = RootHolding(QDir::currentPath());
    if (holder >= 0 && itemData(holder).toString() == clean) {
        return QDir::toNativeSeparators(QDir::currentPath());
    }
    return QDir::toNativeSeparators(clean);
}

void DriveList::ReturnTo(const QString& root) {
    const int index = findData(CleanRoot(root));
    if (index < 0) return;
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    FollowInPopupList();
    AnnounceChoice();
}

QAbstractItemView* DriveList::PopupList() {
    QAbstractItemView* list = view();
    // Selected only: a list view tells assistive technology that its
    // current row has the focus, which the closed list has not. QComboBox
    // makes the row current as the list drops down.
    const QModelIndex selected = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    QItemSelectionModel* selection = list->selectionModel();
    if (selection->selectedIndexes() != QModelIndexList{selected}) {
        selection->select(selected, QItemSelectionModel::ClearAndSelect);
    }
    return list;
}

void DriveList::FollowInPopupList() {
    // The popup list is made by QComboBox when it first drops down; until
    // then there is nothing to follow.
    if (findChild<QAbstractItemView*>()) PopupList();
}

void DriveList::AnnounceChoice() {
    // Qt tells of a closed combo box's new choice with a change of its name
    // and a selection change. Orca 43 passes over the first for a combo
    // box, and for the second asks the combo box for its selected child
    // through a selection interface that Qt 6.4 does not give, so it says
    // nothing. A focus event on a row, which Qt sends itself for the rows
    // of the open list, Orca reads as a move to that row and says its name.
    // While the list is open its own view tells of its rows.
    if (!hasFocus() || currentIndex() < 0) return;
    QAbstractItemView* list = PopupList();
    if (list->isVisible()) return;
    QAccessibleEvent focus(list, QAccessible::Focus);
    focus.setChild(currentIndex());
    QAccessible::updateAccessibility(&focus);
}

int DriveList::RootHolding(const QString& path) const {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (root.size() > bestLength && Holds(root, clean)) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void DriveList::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (checksQueued_) return;
    checksQueued_ = true;
    QTimer::singleShot(kChecksAfterPaintMs, this, &DriveList::LaunchChecks);
}

void DriveList::LaunchChecks() {
    checksLaunched_ = true;
    for (facts::DriveLabelRead& read : checks_.TakeReads()) {
        try {
            // A thread of its own that nothing waits for: a check that hangs
            // on a share that no longer answers holds back neither the
            // window nor the program's end.
            std::thread([read = std::move(read), list = this] {
                // post runs only while the list waits for the check, so
                // list lives.
                read.Run([list](std::size_t row, std::uint64_t number) {
                    // Runs on the window's thread; Qt drops it should the
                    // list go first.
                    QMetaObject::invokeMethod(
                        list, [list, row, number] { list->TakeCheck(row, number); }, Qt::QueuedConnection);
                });
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the root stays listed rather than the
            // window waiting for its mount.
        }
    }
}

void DriveList::TakeCheck(std::size_t row, std::uint64_t number) {
    const facts::RowChange change = checks_.TakeAnswer(row, number);
    if (change == facts::RowChange::None) return;
    const int index = findData(int(row), kCheckRowRole);
    if (index < 0) return;
    if (change == facts::RowChange::Text) {
        setItemText(index, QString::fromStdString(checks_.TextAt(row)));
        return;
    }
    // The selected root stays: the folder list is on it.
    if (index == currentIndex()) return;
    {
        // The selection stays on its root, whose index may move: no change
        // of drive for the window, nor a new choice for a screen reader.
        const QSignalBlocker quiet(this);
        removeItem(index);
    }
    FollowInPopupList();
}

QStringList DriveList::SystemRoots() {
    QStringList roots;
    for (const std::string& root : facts::SystemMountRoots()) roots << QFile::decodeName(root.c_str());
    return roots;
}

}  // namespace velmoric::qt
