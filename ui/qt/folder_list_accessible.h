// What the folder list tells assistive technology beyond its rows' names:
// the list's description is the current folder, where the drawing goes; a
// row of the open chain is described as an open folder with its level, and
// the current folder's row, once its subfolders have been read, with how
// many it holds; a folder opened while the list has the focus is read once
// its subfolders are in.
#pragma once

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QTimer>

namespace velmoric::qt {

class FolderList;

class FolderListAccessible : public QObject {
public:
    // Follows list, which owns it.
    explicit FolderListAccessible(FolderList* list);

    // The description of row: empty for a subfolder.
    QString RowDescription(int row) const;

    // Whether the list holds back telling that current has the focus: a
    // folder just opened, whose subfolders are still being read. The
    // focus is told once they are in (or after a second, should they be
    // slow to come).
    bool HoldsFocus(const QModelIndex& current);

private:
    // The rows of the open chain, from the root to the current folder.
    int ChainRows() const;
    bool OnCurrentFolder() const;
    void TellFocus();
    void Changed();
    void Listed();

    FolderList* list_;
    QTimer late_;
    // A folder is being opened: its chain is shown, its subfolders are
    // still to be read.
    bool opening_ = false;
    // A folder was opened with the focus on the list, and its row's focus
    // is still to be told.
    bool held_ = false;
    // The row's focus was told before the subfolders came in.
    bool toldEarly_ = false;
};

}  // namespace velmoric::qt
