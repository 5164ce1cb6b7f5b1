// The folder list: the chain of folders from the root down to the current
// folder, each shown open and indented one step further, followed by the
// subfolders of the current folder. Double-click or Enter opens an entry;
// a single click, the arrow keys or typing the first letters of a
// subfolder's name only highlight one.
//
// The subfolders are read off the window's thread: the chain shows at once,
// the subfolders once they have been read, so that neither a folder with
// many subfolders nor one on a slow share holds the window back. What the
// list holds, how it reads and which row a typed prefix finds are the
// toolkit-free facts::FolderModel (ui/facts/folder_model.h), which the
// Windows window's list shows too; this is its Qt view.
#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <memory>

#include "ui/facts/folder_model.h"
#include "ui/facts/subfolder_reader.h"

namespace velmoric::qt {

class FolderModel;
class FolderListAccessible;

class FolderList : public QListView {
    Q_OBJECT

public:
    // reader reads the subfolders (the file system's when empty).
    explicit FolderList(QWidget* parent = nullptr, std::shared_ptr<const facts::SubfolderReader> reader = {});
    ~FolderList() override;

    // The full path of the current folder in the system's notation, as text
    // (a name that is not UTF-8 does not read back to its bytes: Folder
    // does). It ends in a separator only at the root ("/"). Empty when the
    // list has no folder.
    QString Path() const;
    // The current folder's full path as the system's bytes.
    const std::string& Folder() const { return folders_.Path(); }
    // What the current folder was on its disk when it was opened; nothing
    // while that is not known yet (Opening), or when the list has none.
    std::optional<FileIdentity> Identity() const;

    // Makes path (absolute, or relative to the working folder) the current
    // folder, being opened: false for a path that cannot be made full. The
    // chain shows at once; whether it is a folder and its subfolders are
    // found off the window's thread, and then either it is open (Opened,
    // then Listed) or the list goes back to the folder before (Refused). A read still under
    // way for the folder before is dropped.
    bool SetPath(const QString& path);
    // The same for a path as the system's bytes.
    bool OpenFolder(const std::string& path);

    // Whether what the current folder is, is still being found; the list
    // shows the busy pointer meanwhile.
    bool Opening() const { return folders_.Opening(); }
    // Whether the current folder is still being opened or listed.
    bool Listing() const;

    void keyboardSearch(const QString& search) override;

signals:
    // The current folder has changed.
    void Change();
    // What the current folder is, is known: a drawing may go into it.
    void Opened();
    // The current folder is open: its subfolders are in the list, if it
    // could be listed.
    void Listed();
    // The folder being opened is no folder (gone, a file, not permitted):
    // the list is back on the folder before, or holds none.
    void Refused();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OpenEntry(const QModelIndex& index);
    // Highlights the current folder's row and shows whether it is being
    // opened.
    void ShowCurrent();
    // Reads the subfolders of the current folder on a thread of its own.
    void StartReading();
    // Takes the subfolders that the read numbered number gave, unless the
    // list has left its folder.
    void ShowSubfolders(std::uint64_t number);
    // Work that the first picture of the list need not wait for: the
    // style's folder icons.
    void FinishAfterPaint();

    // The chain, the subfolders, their reads and the typed prefix.
    facts::FolderModel folders_;
    FolderModel* model_;
    // What the list tells assistive technology (folder_list_accessible.h).
    FolderListAccessible* accessible_;
    QElapsedTimer clock_;
    bool styleIcons_ = false;
    bool finishQueued_ = false;
    // Whether the list has been drawn yet.
    bool painted_ = false;
};

}  // namespace velmoric::qt
