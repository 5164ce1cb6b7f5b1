#include "ui/qt/drive_list.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>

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

// Mounts that hold no files of the user: kernel interfaces and the run-time
// tmpfs mounts under /run, /sys and /dev.
bool IsPseudoFileSystem(const QStorageInfo& volume) {
    static const QStringList pseudoTypes = {
        QStringLiteral("autofs"),   QStringLiteral("binfmt_misc"), QStringLiteral("bpf"),
        QStringLiteral("cgroup"),   QStringLiteral("cgroup2"),     QStringLiteral("configfs"),
        QStringLiteral("debugfs"),  QStringLiteral("devpts"),      QStringLiteral("devtmpfs"),
        QStringLiteral("efivarfs"), QStringLiteral("fusectl"),     QStringLiteral("hugetlbfs"),
        QStringLiteral("mqueue"),   QStringLiteral("nsfs"),        QStringLiteral("proc"),
        QStringLiteral("pstore"),   QStringLiteral("rpc_pipefs"),  QStringLiteral("securityfs"),
        QStringLiteral("selinuxfs"), QStringLiteral("sysfs"),      QStringLiteral("tracefs"),
    };
    const QString type = QString::fromLatin1(volume.fileSystemType());
    if (pseudoTypes.contains(type)) return true;
    const QString root = volume.rootPath();
    if (Holds(QStringLiteral("/proc"), root) || Holds(QStringLiteral("/sys"), root)) return true;
    return type == QStringLiteral("tmpfs") &&
           (Holds(QStringLiteral("/run"), root) || Holds(QStringLiteral("/dev"), root));
}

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

DriveList::DriveList(const RootSource& source, QWidget* parent) : QComboBox(parent) {
    // Qt keeps one of each factory, however often it is given, until the
    // application ends.
    QAccessible::installFactory(DriveListAccessibleOf);

    QStringList roots = source ? source() : SystemRoots();
    for (QString& root : roots) root = CleanRoot(root);
    std::sort(roots.begin(), roots.end(), FileOrderCollator());
    roots.removeDuplicates();
    for (const QString& root : roots) addItem(QDir::toNativeSeparators(root), root);

    setCurrentIndex(std::max(0, RootHolding(QDir::currentPath())));
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::FollowInPopupList);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::AnnounceChoice);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::Change);
}

QString DriveList::Drive() const { return currentText(); }

QString DriveList::CurrentFolderOf(const QString& root) const {
    const QString clean = CleanRoot(root);
    const int holder = RootHolding(QDir::currentPath());
    if (holder >= 0 && itemData(holder).toString() == clean) {
        return QDir::toNativeSeparators(QDir::currentPath());
    }
    return QDir::toNativeSeparators(clean);
}

void DriveList::ReturnTo(int index) {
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

QStringList DriveList::SystemRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Containers also mount single files (/etc/hosts); those are no roots.
        if (volume.isValid() && volume.isReady() && !IsPseudoFileSystem(volume) &&
            QFileInfo(volume.rootPath()).isDir()) {
            roots << volume.rootPath();
        }
    }
    if (roots.isEmpty()) roots << QDir::rootPath();
    return roots;
}

}  // namespace velmoric::qt
