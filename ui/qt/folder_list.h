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
    void OpenEntry(const QModelIndex& index);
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
