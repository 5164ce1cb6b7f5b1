// The drive list: the places a drawing can go to, the roots of the mounted
// file systems that hold files (Linux has no drive letters).
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>
#include <functional>

namespace velmoric::qt {

class DriveList : public QComboBox {
    Q_OBJECT

public:
    // Gives the roots to offer, as absolute paths with '/' separators.
    using RootSource = std::function<QStringList()>;

    // Offers the roots of source (the system's when empty), sorted, with the
    // one that holds the working folder selected.
    explicit DriveList(const RootSource& source = {}, QWidget* parent = nullptr);

    // The selected root ("/", "/media/usb").
    QString Drive() const;

    // The folder that the folder list opens for a root: the working folder
    // on the root that holds it, the root itself on every other.
    QString CurrentFolderOf(const QString& root) const;

    // The roots of the system.
    static QStringList SystemRoots();

    // Selects the root at index without a Change: the window goes back so
    // to the root that the folder list is on when another cannot be read.
    void ReturnTo(int index);

    // The list that drops down, made when first asked for, with the
    // selected root its selected row even while it is closed: a screen
    // reader reads the roots as its rows and finds the selected one among
    // them.
    QAbstractItemView* PopupList();

signals:
    // The selection has moved to another root.
    void Change();

private:
    // Keeps the selection of the popup list, once it is made, on the
    // selected root.
    void FollowInPopupList();

    // Tells assistive technology, while the list has the focus and is
    // closed, that the selected root's row has it: the one event from which
    // Orca reads a root chosen with the arrow keys.
    void AnnounceChoice();

    // Index of the longest root that holds path, or -1.
    int RootHolding(const QString& path) const;
};

}  // namespace velmoric::qt
