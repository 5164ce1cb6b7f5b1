// The folder list: the chain of folders from the root down to the current
// folder, each shown open and indented one step further, followed by the
// subfolders of the current folder. Double-click or Enter opens an entry;
// a single click, the arrow keys or typing the first letters of a
// subfolder's name only highlight one.
//
// The subfolders are read off the window's thread: the chain shows at once,
// the subfolders once they have been read, so that neither a folder with
// many subfolders nor one on a slow share holds the window back.
#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "type_ahead.h"

namespace velmoric::qt {

class FolderModel;
class FolderListAccessible;

// Reads the names of the subfolders of folder (absolute, '/' separators),
// hidden ones left out, in any order. It runs on a thread of its own, and
// may stop early once cancelled is set: the list no longer wants the folder.
using SubfolderReader = std::function<QStringList(const QString& folder, const std::atomic<bool>& cancelled)>;

// The file system's subfolders of folder: the entries that QDir lists with
// QDir::Dirs | QDir::NoDotAndDotDot. A folder that cannot be read has none.
QStringList ReadSubfolderNames(const QString& folder, const std::atomic<bool>& cancelled);

class FolderList : public QListView {
    Q_OBJECT

public:
    // reader reads the subfolders (ReadSubfolderNames when empty).
    explicit FolderList(QWidget* parent = nullptr, SubfolderReader reader = {});
    ~FolderList() override;

    // The full path of the current folder in the system's notation. It ends
    // in a separator only at the root ("/"). Empty until a folder has
    // been opened.
    QString Path() const;

    // Makes path (absolute, or relative to the working folder) the current
    // folder. A folder that does not exist or cannot be read is refused with
    // false, and the list stays where it was. The chain shows at once; the
    // subfolders follow once read (Listed), and a read still under way for
    // the folder before is dropped.
    bool SetPath(const QString& path);

    // Whether the subfolders of the current folder are still being read.
    bool Listing() const;

    void keyboardSearch(const QString& search) override;

signals:
    // The current folder has changed.
    void Change();
    // The subfolders of the current folder are in the list.
    void Listed();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Mailbox;

    void OpenEntry(const QModelIndex& index);
    // Reads the subfolders of folder on a thread of its own.
    void StartReading(const QString& folder);
    // Takes the subfolders that a read gave, unless it was dropped.
    void ShowSubfolders(const std::shared_ptr<std::atomic<bool>>& cancelled, QStringList names);
    // Work that the first picture of the list need not wait for: the
    // style's folder icons.
    void FinishAfterPaint();

    FolderModel* model_;
    // What the list tells assistive technology (folder_list_accessible.h).
    FolderListAccessible* accessible_;
    SubfolderReader reader_;
    // Where reads give their results; it outlives the list while a read
    // runs.
    std::shared_ptr<Mailbox> mailbox_;
    // Set to drop the read under way.
    std::shared_ptr<std::atomic<bool>> cancelled_;
    facts::TypeAhead typeAhead_;
    QElapsedTimer clock_;
    bool styleIcons_ = false;
    bool finishQueued_ = false;
    // Whether the list has been drawn yet.
    bool painted_ = false;
};

}  // namespace velmoric::qt
