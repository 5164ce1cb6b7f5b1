#include "folder_list.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>
#include <vector>

#include "file_order.h"

namespace velmoric {

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentStep = 8;  // pixels per level of the chain

// The absolute, clean form with '/' separators, or empty when path names no
// folder that can be listed.
QString ReadableFolder(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (!info.isDir() || !info.isReadable()) return {};
#ifndef Q_OS_WIN
    if (!info.isExecutable()) return {};
#endif
    return QDir::cleanPath(info.absoluteFilePath());
}

// Indents each entry by its depth in the chain.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
    }

private:
    static int Indent(const QModelIndex& index) { return index.data(kDepthRole).toInt() * kIndentStep; }
};

// The subfolders of folder, hidden ones left out, in the order in which the
// file manager shows them.
QStringList ListSubfolders(const QString& folder) {
    // Without QDir::Hidden, hidden folders (a leading dot, or the hidden
    // attribute on Windows) stay out.
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // One sort key a name, so that the collation runs once a name and not
    // once a comparison.
    const QCollator collator = FileOrderCollator();
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
    keyed.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) keyed.emplace_back(collator.sortKey(names[i]), i);
    // Names equal but for case ("Ab", "ab") keep one fixed order.
    std::sort(keyed.begin(), keyed.end(), [&names](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : names[a.second] < names[b.second];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& [key, i] : keyed) sorted << names[i];
    return sorted;
}

}  // namespace

// Rows 0 to chain size - 1 are the chain from the root to the current
// folder; the subfolders of the current folder follow, held by name only so
// that a folder with many subfolders costs little.
class FolderModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Show(QStringList chain, QStringList subfolders) {
        beginResetModel();
        chain_ = std::move(chain);
        subfolders_ = std::move(subfolders);
        endResetModel();
    }
    const QStringList& Chain() const { return chain_; }
    QString Current() const { return chain_.isEmpty() ? QString() : chain_.last(); }

    // The full path of the folder in row, '/' separators.
    QString FolderAt(int row) const {
        if (row < chain_.size()) return chain_[row];
        const QString current = Current();
        const QString& name = subfolders_[row - chain_.size()];
        return current.endsWith(u'/') ? current + name : current + u'/' + name;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(chain_.size() + subfolders_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const int row = index.row();
        const bool inChain = row < chain_.size();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                if (!inChain) return subfolders_[row - chain_.size()];
                if (row == 0) return QDir::toNativeSeparators(chain_[0]);
                return QFileInfo(chain_[row]).fileName();
            case Qt::DecorationRole:
                return inChain ? openIcon_ : closedIcon_;
            case kDepthRole:
                return inChain ? row : int(chain_.size());
            default:
                return {};
        }
    }

    void SetIcons(const QIcon& open, const QIcon& closed) {
        openIcon_ = open;
        closedIcon_ = closed;
    }

private:
    QStringList chain_;
    QStringList subfolders_;
    QIcon openIcon_;
    QIcon closedIcon_;
};

FolderList::FolderList(QWidget* parent) : QListView(parent), model_(new FolderModel(this)) {
    model_->SetIcons(style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this),
                     style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this));
    setModel(model_);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    connect(this, &QAbstractItemView::doubleClicked, this, &FolderList::OpenEntry);
}

FolderList::~FolderList() = default;

QString FolderList::Path() const { return QDir::toNativeSeparators(model_->Current()); }

bool FolderList::SetPath(const QString& path) {
    const QString folder = ReadableFolder(path);
    if (folder.isEmpty()) return false;
    if (folder.compare(model_->Current(), kPathCase) == 0) return true;

    QStringList chain;
    for (QDir dir(folder);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    model_->Show(std::move(chain), ListSubfolders(folder));
    const QModelIndex current = model_->index(int(model_->Chain().size()) - 1);
    setCurrentIndex(current);
    scrollTo(current);
    emit Change();
    return true;
}

void FolderList::OpenEntry(const QModelIndex& index) {
    if (index.isValid()) SetPath(model_->FolderAt(index.row()));
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenEntry(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace velmoric
