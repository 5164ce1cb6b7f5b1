#include "qt/folder_list.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qt/file_order.h"
#include "qt/folder_list_accessible.h"
#include "type_ahead.h"
#include "window_facts.h"

namespace velmoric::qt {

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;

// The nice value of a thread that reads subfolders before the list has first
// been drawn.
constexpr int kFirstReaderNice = 10;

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

// Qt's own folder pictures: those the style gives when the desktop's icon
// theme has none of its own.
const QString kOpenFolderImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/diropen-16.png");
const QString kClosedFolderImage = QStringLiteral(":/qt-project.org/styles/commonstyle/images/dirclosed-16.png");

bool SameImage(const QIcon& a, const QIcon& b, QSize size) {
    return a.pixmap(size).toImage() == b.pixmap(size).toImage();
}

// Puts names in the order in which the file manager shows them; names equal
// but for case ("Ab", "ab") keep one fixed order. One sort key a name, so
// that the collation runs once a name and not once a comparison.
void SortInFileOrder(QStringList& names, const std::atomic<bool>& cancelled) {
    const QCollator collator = FileOrderCollator();
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (cancelled.load(std::memory_order_relaxed)) return;
        keyed.emplace_back(collator.sortKey(names[i]), i);
    }
    std::sort(keyed.begin(), keyed.end(), [&names](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : names[a.second] < names[b.second];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& [key, i] : keyed) sorted << names[i];
    names = std::move(sorted);
}

}  // namespace

QStringList ReadSubfolderNames(const QString& folder, const std::atomic<bool>& cancelled) {
    // Read straight from the directory: each entry comes with its type, so
    // only links (and entries of file systems that give no type) need a
    // stat. QDir would build a QFileInfo for every entry, which makes a
    // folder of ten thousand subfolders several times slower to open.
    QStringList names;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) return names;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (cancelled.load(std::memory_order_relaxed)) break;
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

// Rows 0 to chain size - 1 are the chain from the root to the current
// folder; the subfolders of the current folder follow once read, in the
// file manager's order, held by name only so that a folder with many
// subfolders costs little.
class FolderModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The chain alone, its subfolders still to come.
    void Show(QStringList chain) {
        beginResetModel();
        chain_ = std::move(chain);
        subfolders_.clear();
        endResetModel();
    }
    // The subfolders, in order, after the chain; the rows of the chain, the
    // highlight among them and the scroll position stay as they are.
    void AddSubfolders(QStringList subfolders) {
        if (subfolders.isEmpty()) return;
        const int first = int(chain_.size());
        beginInsertRows({}, first, first + int(subfolders.size()) - 1);
        subfolders_ = std::move(subfolders);
        endInsertRows();
    }
    const QStringList& Subfolders() const { return subfolders_; }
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
            case Qt::AccessibleDescriptionRole:
                return describe ? describe(row) : QString();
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

    // What assistive technology reads of a row besides its name.
    std::function<QString(int row)> describe;

private:
    QStringList chain_;
    QStringList subfolders_;
    QIcon openIcon_;
    QIcon closedIcon_;
};

// What a read on its own thread gives its result to: the list, for as long
// as it lives.
struct FolderList::Mailbox {
    std::mutex mutex;
    FolderList* list = nullptr;
};

FolderList::FolderList(QWidget* parent, SubfolderReader reader)
    : QListView(parent),
      model_(new FolderModel(this)),
      reader_(reader ? std::move(reader) : SubfolderReader(ReadSubfolderNames)),
      mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->list = this;
    clock_.start();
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
    // An input method's committed text counts as typed (keyboardSearch).
    setAttribute(Qt::WA_InputMethodEnabled);
    connect(this, &QAbstractItemView::doubleClicked, this, &FolderList::OpenEntry);
    accessible_ = new FolderListAccessible(this);
    model_->describe = [accessible = accessible_](int row) { return accessible->RowDescription(row); };
}

FolderList::~FolderList() {
    if (cancelled_) cancelled_->store(true);
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->list = nullptr;
}

bool FolderList::Listing() const { return cancelled_ != nullptr; }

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
    model_->Show(std::move(chain));
    typeAhead_.Clear();
    const QModelIndex current = model_->index(int(model_->Chain().size()) - 1);
    setCurrentIndex(current);
    scrollTo(current);
    StartReading(folder);
    emit Change();
    return true;
}

void FolderList::StartReading(const QString& folder) {
    if (cancelled_) cancelled_->store(true);
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    // A thread of its own that nothing waits for: a read that hangs on a
    // share that no longer answers holds back neither the window nor the
    // program's end.
    // While the window starts, the read stays behind the window's thread
    // when the two want the same processor, so that the window is drawn
    // first; once it shows, the user waits for the subfolders, and the read
    // runs as the window does. (On Linux each thread has a nice value of its
    // own.)
    const int nice = painted_ ? 0 : kFirstReaderNice;
    std::thread([reader = reader_, mailbox = mailbox_, cancelled = cancelled_, folder, nice] {
        if (nice != 0) setpriority(PRIO_PROCESS, id_t(gettid()), nice);
        QStringList names = reader(folder, *cancelled);
        SortInFileOrder(names, *cancelled);
        const std::lock_guard lock(mailbox->mutex);
        if (!mailbox->list || cancelled->load()) return;
        // Runs on the window's thread; Qt drops it should the list go first.
        QMetaObject::invokeMethod(
            mailbox->list,
            [list = mailbox->list, cancelled, names = std::move(names)]() mutable {
                list->ShowSubfolders(cancelled, std::move(names));
            },
            Qt::QueuedConnection);
    }).detach();
}

void FolderList::ShowSubfolders(const std::shared_ptr<std::atomic<bool>>& cancelled, QStringList names) {
    // A read for a folder that is no longer current is never shown.
    if (cancelled != cancelled_ || cancelled->load()) return;
    cancelled_.reset();
    model_->AddSubfolders(std::move(names));
    emit Listed();
}

void FolderList::OpenEntry(const QModelIndex& index) {
    if (index.isValid()) SetPath(model_->FolderAt(index.row()));
}

void FolderList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QListView tells assistive technology that a new current row has the
    // focus whether the list has it or not; the list follows the drive list
    // while that has the focus, and a screen reader would then move to the
    // folder list as if the user had. Only the list that has the focus
    // says so, and of a folder just opened only once its subfolders are in.
    if (hasFocus() && !accessible_->HoldsFocus(current)) {
        QListView::currentChanged(current, previous);
    } else {
        QAbstractItemView::currentChanged(current, previous);
    }
    // Qt takes the input method away from a view whose current row cannot be
    // edited; the list keeps it for type-ahead.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void FolderList::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void FolderList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    painted_ = true;
    if (!finishQueued_ && !styleIcons_) {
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

// What is typed within Qt's keyboard input interval forms a prefix, and the
// highlight moves to the first subfolder whose name starts with it, letter
// case and width aside, as ↓ would move it: the folder is highlighted, not
// opened. Typing that matches nothing leaves the highlight where it is.
void FolderList::keyboardSearch(const QString& search) {
    if (std::none_of(search.cbegin(), search.cend(), [](QChar c) { return c.isPrint(); })) return;
    const QByteArray typed = search.toUtf8();
    const std::string& prefix = typeAhead_.Add(std::string_view(typed.constData(), std::size_t(typed.size())),
                                               clock_.elapsed(), QApplication::keyboardInputInterval());
    const QStringList& subfolders = model_->Subfolders();
    for (qsizetype i = 0; i < subfolders.size(); ++i) {
        const QByteArray name = subfolders[i].toUtf8();
        if (!facts::StartsWithTyped(std::string_view(name.constData(), std::size_t(name.size())), prefix)) continue;
        const QModelIndex found = model_->index(int(model_->Chain().size() + i));
        selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect);
        scrollTo(found);
        return;
    }
}

void FolderList::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) keyboardSearch(event->commitString());
    event->accept();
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
