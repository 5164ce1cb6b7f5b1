#include "ui/qt/folder_list.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "ui/qt/file_order.h"
#include "ui/qt/folder_list_accessible.h"
#include "ui/facts/window_facts.h"

namespace velmoric::qt {

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;

// The nice value of a thread that reads subfolders before the list has first
// been drawn.
constexpr int kFirstReaderNice = 10;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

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

// Puts names in the order in which the file manager shows them (the
// desktop's collation, which Qt gives); names equal but for case ("Ab",
// "ab") keep one fixed order. One sort key a name, so that the collation
// runs once a name and not once a comparison. Runs on the reading thread.
void SortInFileOrder(std::vector<std::string>& names, std::stop_token stop) {
    const QCollator collator = FileOrderCollator();
    std::vector<std::pair<QCollatorSortKey, std::size_t>> keyed;
    keyed.reserve(names.size());
    QStringList texts;
    texts.reserve(qsizetype(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (stop.stop_requested()) return;
        texts << FromUtf8(facts::ShownName(names[i]));
        keyed.emplace_back(collator.sortKey(texts.constLast()), i);
    }
    std::sort(keyed.begin(), keyed.end(), [&texts](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : texts[qsizetype(a.second)] < texts[qsizetype(b.second)];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const auto& [key, i] : keyed) sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

}  // namespace

// The Qt face of the folder list's model: rows 0 to chain size - 1 are the
// chain from the root to the current folder, the subfolders follow once
// read.
class FolderModel : public QAbstractListModel {
public:
    FolderModel(const facts::FolderModel& folders, QObject* parent) : QAbstractListModel(parent), folders_(folders) {}

    // The chain alone, its subfolders still to come: open shows it.
    template <typename Open>
    void Show(Open&& open) {
        beginResetModel();
        open();
        endResetModel();
    }
    // The subfolders, in order, after the chain; the rows of the chain, the
    // highlight among them and the scroll position stay as they are.
    template <typename Add>
    void AddSubfolders(std::size_t count, Add&& add) {
        if (count == 0) return add();
        const int first = int(folders_.Chain().size());
        beginInsertRows({}, first, first + int(count) - 1);
        add();
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : folders_.Count(); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const int row = index.row();
        const bool inChain = folders_.InChain(row);
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return FromUtf8(folders_.TextAt(row));
            case Qt::DecorationRole:
                return inChain ? openIcon_ : closedIcon_;
            case kDepthRole:
                return folders_.DepthAt(row);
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
    const facts::FolderModel& folders_;
    QIcon openIcon_;
    QIcon closedIcon_;
};

FolderList::FolderList(QWidget* parent, std::shared_ptr<const facts::SubfolderReader> reader)
    : QListView(parent), folders_(std::move(reader), SortInFileOrder), model_(new FolderModel(folders_, this)) {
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
    // No read hands anything to the list from here on.
    folders_.Close();
}

bool FolderList::Listing() const { return folders_.Reading(); }

QString FolderList::Path() const { return QDir::toNativeSeparators(QFile::decodeName(folders_.Path().c_str())); }

std::optional<FileIdentity> FolderList::Identity() const { return folders_.Identity(); }

bool FolderList::SetPath(const QString& path) {
    const QByteArray written = QFile::encodeName(QDir::fromNativeSeparators(path));
    return OpenFolder(std::string(written.constData(), std::size_t(written.size())));
}

bool FolderList::OpenFolder(const std::string& path) {
    std::string folder;
    switch (folders_.Choose(path, folder)) {
        case facts::FolderModel::Choice::Refused: return false;
        case facts::FolderModel::Choice::Current: return true;
        case facts::FolderModel::Choice::Other: break;
    }
    model_->Show([&] { folders_.Open(std::move(folder)); });
    ShowCurrent();
    StartReading();
    emit Change();
    return true;
}

void FolderList::ShowCurrent() {
    // While a folder is being opened the list says so with the busy
    // pointer; it takes clicks and keys all the while.
    if (folders_.Opening()) {
        viewport()->setCursor(Qt::BusyCursor);
    } else {
        viewport()->unsetCursor();
    }
    if (folders_.Chain().empty()) return;
    const QModelIndex current = model_->index(int(folders_.Chain().size()) - 1);
    setCurrentIndex(current);
    scrollTo(current);
}

void FolderList::StartReading() {
    std::optional<facts::SubfolderRead> read = folders_.TakeRead();
    if (!read) return;
    // A thread of its own that nothing waits for: a read that hangs on a
    // share that no longer answers holds back neither the window nor the
    // program's end.
    // While the window starts, the read stays behind the window's thread
    // when the two want the same processor, so that the window is drawn
    // first; once it shows, the user waits for the subfolders, and the read
    // runs as the window does. (On Linux each thread has a nice value of its
    // own.)
    const int nice = painted_ ? 0 : kFirstReaderNice;
    std::thread([read = std::move(*read), list = this, nice] {
        if (nice != 0) setpriority(PRIO_PROCESS, id_t(gettid()), nice);
        // post runs only while the list waits for the read, so list lives.
        read.Run([list](std::uint64_t number) {
            // Runs on the window's thread; Qt drops it should the list go
            // first.
            QMetaObject::invokeMethod(list, [list, number] { list->ShowSubfolders(number); }, Qt::QueuedConnection);
        });
    }).detach();
}

void FolderList::ShowSubfolders(std::uint64_t number) {
    const bool wasOpening = folders_.Opening();
    // A read for a folder that is no longer current is never shown.
    std::optional<facts::FolderAnswer> answer = folders_.TakeAnswer(number);
    if (!answer) return;
    if (!answer->identity) {
        model_->Show([&] { folders_.Settle(std::move(*answer)); });
        ShowCurrent();
        emit Refused();
        emit Change();
        return;
    }
    const std::size_t count = answer->subfolders ? answer->subfolders->size() : 0;
    const bool complete = answer->complete;
    // The highlight and the scroll position stay where the user left them.
    model_->AddSubfolders(complete ? count : 0, [&] { folders_.Settle(std::move(*answer)); });
    viewport()->unsetCursor();
    if (wasOpening) emit Opened();
    if (complete) emit Listed();
}

void FolderList::OpenEntry(const QModelIndex& index) {
    if (index.isValid()) OpenFolder(folders_.FolderAt(index.row()));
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
    // By code point: each half of a character beyond the basic plane (𠮷)
    // alone is no printable character.
    const QList<uint> characters = search.toUcs4();
    if (std::none_of(characters.cbegin(), characters.cend(), [](uint c) { return QChar::isPrint(char32_t(c)); })) {
        return;
    }
    const QByteArray typed = search.toUtf8();
    const int row = folders_.TypedRow(std::string_view(typed.constData(), std::size_t(typed.size())),
                                      clock_.elapsed(), QApplication::keyboardInputInterval());
    if (row < 0) return;
    const QModelIndex found = model_->index(row);
    selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect);
    scrollTo(found);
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
