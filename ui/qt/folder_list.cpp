#include "qt/folder_list.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "qt/file_order.h"
#include "lazy_order.h"
#include "window_facts.h"

namespace velmoric::qt {

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;

// The absolute, clean form with '/' separators, or empty when path names no
// folder that can be listed.
QString ReadableFolder(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return {};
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
    static int Indent(const QModelIndex& index) { return index.data(kDepthRole).toInt() * facts::kFolderIndentPixels; }
};

// The names of the subfolders of folder, hidden ones left out, in the order
// in which the file system gives them: the entries of QDir's listing with
// QDir::Dirs | QDir::NoDotAndDotDot.
QStringList ReadSubfolderNames(const QString& folder) {
    // Read straight from the directory: each entry comes with its type, so
    // only links (and entries of file systems that give no type) need a
    // stat. QDir would build a QFileInfo for every entry, which makes a
    // folder of ten thousand subfolders several times slower to open.
    QStringList names;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        // A leading dot hides a folder; it also makes "." and "..".
        if (entry->d_name[0] == '.') continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link to a folder is listed as the folder; a broken link is not.
            struct stat target {};
            isFolder = fstatat(fd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        // Qt takes file names on Linux to be UTF-8 (QFile::decodeName); the
        // plain decoder spares a QByteArray a name.
        if (isFolder) names << QString::fromUtf8(entry->d_name, qsizetype(std::strlen(entry->d_name)));
    }
    closedir(dir);
    return names;
}

// Qt's own folder pictures: those the style gives when the desktop's icon
// theme has none of its own.
const QString kOpenFolderImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/diropen-16.png");
const QString kClosedFolderImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/dirclosed-16.png");

bool SameImage(const QIcon& a, const QIcon& b, QSize size) {
    return a.pixmap(size).toImage() == b.pixmap(size).toImage();
}

// Subfolder names in the order in which the file manager shows them, put in
// that order lazily (lazy_order.h).
class SubfolderOrder {
    using Keyed = std::pair<QCollatorSortKey, qsizetype>;

    // Names equal but for case ("Ab", "ab") keep one fixed order.
    struct Before {
        const QStringList* names;
        bool operator()(const Keyed& a, const Keyed& b) const {
            const int order = a.first.compare(b.first);
            return order != 0 ? order < 0 : (*names)[a.second] < (*names)[b.second];
        }
    };

public:
    SubfolderOrder() : order_(Before{&names_}) {}
    SubfolderOrder(const SubfolderOrder&) = delete;
    SubfolderOrder& operator=(const SubfolderOrder&) = delete;

    void Reset(QStringList names) {
        names_ = std::move(names);
        // One sort key a name, so that the collation runs once a name and
        // not once a comparison.
        std::vector<Keyed> keyed;
        keyed.reserve(std::size_t(names_.size()));
        const QCollator collator = FileOrderCollator();
        for (qsizetype i = 0; i < names_.size(); ++i) keyed.emplace_back(collator.sortKey(names_[i]), i);
        order_.Reset(std::move(keyed));
    }

    qsizetype size() const { return names_.size(); }
    const QString& at(qsizetype i) const { return names_[order_.at(std::size_t(i)).second]; }
    // Puts every name in its place.
    void Finish() const { order_.Finish(); }
    bool Finished() const { return order_.Finished(); }

private:
    QStringList names_;
    facts::LazyOrder<Keyed, Before> order_;
};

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
        subfolders_.Reset(std::move(subfolders));
        endResetModel();
    }
    SubfolderOrder& Subfolders() { return subfolders_; }
    const QStringList& Chain() const { return chain_; }
    QString Current() const { return chain_.isEmpty() ? QString() : chain_.last(); }

    // The full path of the folder in row, '/' separators.
    QString FolderAt(int row) const {
        if (row < chain_.size()) return chain_[row];
        const QString current = Current();
        const QString& name = subfolders_.at(row - chain_.size());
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
                if (!inChain) return subfolders_.at(row - chain_.size());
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

    const QIcon& OpenIcon() const { return openIcon_; }
    const QIcon& ClosedIcon() const { return closedIcon_; }
    void SetIcons(const QIcon& open, const QIcon& closed) {
        openIcon_ = open;
        closedIcon_ = closed;
    }

private:
    QStringList chain_;
    SubfolderOrder subfolders_;
    QIcon openIcon_;
    QIcon closedIcon_;
};

FolderList::FolderList(QWidget* parent) : QListView(parent), model_(new FolderModel(this)) {
    // The style's folder icons come from the desktop's icon theme, whose
    // index takes milliseconds to read. Until the list has first been drawn
    // it shows Qt's own pictures, which are what the style gives where the
    // theme has none; FinishAfterPaint then puts the style's in their place.
    model_->SetIcons(QIcon(kOpenFolderImage), QIcon(kClosedFolderImage));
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
    if (folder == model_->Current()) return true;

    QStringList chain;
    for (QDir dir(folder);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    model_->Show(std::move(chain), ReadSubfolderNames(folder));
    const QModelIndex current = model_->index(int(model_->Chain().size()) - 1);
    setCurrentIndex(current);
    scrollTo(current);
    emit Change();
    return true;
}

void FolderList::OpenEntry(const QModelIndex& index) {
    if (index.isValid()) SetPath(model_->FolderAt(index.row()));
}

void FolderList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QListView tells assistive technology that a new current row has the
    // focus whether the list has it or not; the list follows the drive list
    // while that has the focus, and a screen reader would then move to the
    // folder list as if the user had. Only the list that has the focus
    // says so.
    if (hasFocus()) {
        QListView::currentChanged(current, previous);
    } else {
        QAbstractItemView::currentChanged(current, previous);
    }
}

void FolderList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!finishQueued_ && (!styleIcons_ || !model_->Subfolders().Finished())) {
        finishQueued_ = true;
        QTimer::singleShot(0, this, &FolderList::FinishAfterPaint);
    }
}

void FolderList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) styleIcons_ = false;
    QListView::changeEvent(event);
}

void FolderList::FinishAfterPaint() {
    finishQueued_ = false;
    model_->Subfolders().Finish();
    if (styleIcons_) return;
    styleIcons_ = true;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QSize size(extent, extent);
    if (SameImage(open, model_->OpenIcon(), size) && SameImage(closed, model_->ClosedIcon(), size)) return;
    model_->SetIcons(open, closed);
    viewport()->update();
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenEntry(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace velmoric::qt
