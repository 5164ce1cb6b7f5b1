#include "ui/qt/folder_list_accessible.h"

#include <QAccessible>
#include <QDir>

#include "ui/facts/folder_list_texts.h"
#include "ui/qt/folder_list.h"

namespace velmoric::qt {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// How long a folder's row waits for its subfolders before it is read
// without their number.
constexpr int kLateMilliseconds = 1000;

}  // namespace

FolderListAccessible::FolderListAccessible(FolderList* list) : QObject(list), list_(list) {
    late_.setSingleShot(true);
    late_.setInterval(kLateMilliseconds);
    connect(&late_, &QTimer::timeout, this, [this] {
        if (!held_) return;
        held_ = false;
        toldEarly_ = true;
        TellFocus();
    });
    // The list shows a folder's chain anew as it opens the folder, and
    // then tells of the change.
    connect(list->model(), &QAbstractItemModel::modelReset, this, [this] { opening_ = true; });
    connect(list, &FolderList::Change, this, &FolderListAccessible::Changed);
    connect(list, &FolderList::Listed, this, &FolderListAccessible::Listed);
}

int FolderListAccessible::ChainRows() const {
    const QString path = QDir::fromNativeSeparators(list_->Path());
    if (path.isEmpty()) return 0;
    return int(path.split(u'/', Qt::SkipEmptyParts).size()) + 1;
}

QString FolderListAccessible::RowDescription(int row) const {
    const int chain = ChainRows();
    if (row >= chain) return {};
    const auto level = std::size_t(row) + 1;
    if (row < chain - 1 || list_->Listing()) return FromUtf8(facts::OpenFolderText(level));
    return FromUtf8(facts::CurrentFolderText(level, std::size_t(list_->model()->rowCount() - chain)));
}

bool FolderListAccessible::OnCurrentFolder() const {
    return list_->hasFocus() && list_->currentIndex().row() == ChainRows() - 1;
}

bool FolderListAccessible::HoldsFocus(const QModelIndex& current) {
    if (!opening_ || current.row() != ChainRows() - 1) return false;
    held_ = true;
    toldEarly_ = false;
    late_.start();
    return true;
}

void FolderListAccessible::TellFocus() {
    if (!OnCurrentFolder()) return;
    QAccessibleEvent focus(list_, QAccessible::Focus);
    focus.setChild(list_->currentIndex().row());
    QAccessible::updateAccessibility(&focus);
}

// Where the drawing goes, read as the list takes the focus.
void FolderListAccessible::Changed() {
    opening_ = false;
    list_->setAccessibleDescription(list_->Path());
}

void FolderListAccessible::Listed() {
    if (held_) {
        held_ = false;
        late_.stop();
        TellFocus();
    } else if (toldEarly_ && OnCurrentFolder()) {
        // Read without the number of its subfolders: the number follows.
        QAccessibleEvent described(list_, QAccessible::DescriptionChanged);
        described.setChild(list_->currentIndex().row());
        QAccessible::updateAccessibility(&described);
    }
    toldEarly_ = false;
}

}  // namespace velmoric::qt
