#include "folder_list.h"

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

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
#endif

#include "file_order.h"

namespace velmoric::qt {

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

// The names of the subfolders of folder, hidden ones left out, in the order
// in which the file system gives them: the entries of QDir's listing with
// QDir::Dirs | QDir::NoDotAndDotDot.
QStringList ReadSubfolderNames(const QString& folder) {
#ifdef Q_OS_WIN
    // Without QDir::Hidden, folders with the hidden attribute stay out.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
#else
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
        // Qt takes file names on Unix to be UTF-8 (QFile::decodeName); the
        // plain decoder spares a QByteArray a name.
#ifdef Q_OS_MACOS
        if (isFolder) names << QFile::decodeName(entry->d_name);
#else
        if (isFolder) names << QString::fromUtf8(entry->d_name, qsizetype(std::strlen(entry->d_name)));
#endif
    }
    closedir(dir);
    return names;
#endif
}

// Qt's own folder pictures: those the style gives when the desktop's icon
// theme has none of its own.
const QString kOpenFolderImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/diropen-16.png");
const QString kClosedFolderImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/dirclosed-16.png");

bool SameImage(const QIcon& a, const QIcon& b, QSize size) {
    return a.pixmap(size).toImage() == b.pixmap(size).toImage();
}

// Subfolder names in the order in which the file manager shows them, put in
// that order lazily: sorting ten thousand names takes milliseconds, and a
// list shows only the first few of them at once. The first kFirst names and
// the last one (a list of uniform rows measures its last) are put in place
// at once, the others as soon as one of them is asked for, or by Finish.
// Either way a name is only ever read in its final place.
class SubfolderOrder {
    using Keyed = std::pair<QCollatorSortKey, qsizetype>;

    // Names equal but for case ("Ab", "ab") keep one fixed order.
    struct Before {
        const QStringList& names;
        bool operator()(const Keyed& a, const Keyed& b) const {
            const int order = a.first.compare(b.first);
            return order != 0 ? order < 0 : names[a.second] < names[b.second];
        }
    };

public:
    static constexpr qsizetype kFirst = 64;

    void Reset(QStringList names) {
        names_ = std::move(names);
        keyed_.clear();
        keyed_.reserve(names_.size());
        // One sort key a name, so that the collation runs once a name and
        // not once a comparison.
        const QCollator collator = FileOrderCollator();
        for (qsizetype i = 0; i < names_.size(); ++i) keyed_.emplace_back(collator.sortKey(names_[i]), i);
        ordered_ = std::min(kFirst, names_.size());
        std::partial_sort(keyed_.begin(), keyed_.begin() + ordered_, keyed_.end(), Before{names_});
        if (ordered_ < names_.size()) {
            std::iter_swap(std::max_element(keyed_.begin() + ordered_, keyed_.end(), Before{names_}), keyed_.end() - 1);
        } else {
            Finish();
        }
    }

    qsizetype size() const { return names_.size(); }

    const QString& at(qsizetype i) const {
        if (i >= ordered_ && i != names_.size() - 1) Finish();
        return keyed_.empty() ? names_[i] : names_[keyed_[i].second];
    }

    // Puts every name in its place.
    void Finish() const {
        if (keyed_.empty()) return;
        // The last is in its place already.
        if (ordered_ < names_.size()) std::sort(keyed_.begin() + ordered_, keyed_.end() - 1, Before{names_});
        QStringList sorted;
        sorted.reserve(names_.size());
        for (const auto& [key, i] : keyed_) sorted << names_[i];
        names_ = std::move(sorted);
        keyed_ = {};
        ordered_ = names_.size();
    }

    bool Finished() const { return keyed_.empty(); }

private:
    mutable QStringList names_;
    mutable std::vector<Keyed> keyed_;
    mutable qsizetype ordered_ = 0;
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
    if (folder.compare(model_->Current(), kPathCase) == 0) return true;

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
