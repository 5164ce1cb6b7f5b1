// The drive list: the places a drawing can go to, the roots of the mounted
// file systems that hold files (Linux has no drive letters).
//
// Nothing is asked of a mounted file system while the list is made: the
// roots come from the mount table (ui/facts/mount_table.h), each shown by its
// path at once, and the one that holds the working folder is found by the
// paths alone. Once the list has first been drawn, each root is checked on a
// thread of its own (facts::DriveLabels, and the system's check in
// ui/facts/drive_label_reader_posix.cpp): a root found to be no place for
// files (a single file mounted, a file system that gives no size) leaves the
// list, and one whose check never answers (a share whose server has gone, a
// disk that does not wake) stays in it. A share that no longer answers holds
// back neither the window nor the other roots; choosing and converting work
// meanwhile.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/facts/drive_label_reader.h"
#include "ui/facts/drive_labels.h"

namespace velmoric::qt {

class DriveList : public QComboBox {
    Q_OBJECT

public:
    // Gives the roots to offer, as absolute paths with '/' separators.
    using RootSource = std::function<QStringList()>;

    // Offers the roots of source (the system's when empty), sorted, with the
    // one that holds the working folder selected. checks checks each root
    // once the list has been drawn (the system's check when empty).
    explicit DriveList(const RootSource& source = {}, std::shared_ptr<const facts::DriveLabelReader> checks = {},
                       QWidget* parent = nullptr);
    ~DriveList() override;

    // The selected root ("/", "/media/usb").
    QString Drive() const;

    // The folder that the folder list opens for a root: the working folder
    // on the root that holds it, the root itself on every other.
    QString CurrentFolderOf(const QString& root) const;

    // The roots of the system, from its mount table alone: every mount
    // point but those of pseudo file systems, whether or not it holds files.
    static QStringList SystemRoots();

    // Whether any root's check is still waited for.
    bool Checking() const { return checks_.Reading(); }

    // Asks the source for the roots again: a root that has gone leaves the
    // list (unless it is the selected one, which the folder list is on),
    // one that has come is put in its place and checked. The system's
    // roots are followed so whenever the kernel says the mount table has
    // changed.
    void FollowRoots();

    // Selects root without a Change: the window goes back so to the root
    // that the folder list is on when another cannot be read.
    void ReturnTo(const QString& root);

    // The list that drops down, made when first asked for, with the
    // selected root its selected row even while it is closed: a screen
    // reader reads the roots as its rows and finds the selected one among
    // them.
    QAbstractItemView* PopupList();

signals:
    // The selection has moved to another root.
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Keeps the selection of the popup list, once it is made, on the
    // selected root.
    void FollowInPopupList();

    // Tells assistive technology, while the list has the focus and is
    // closed, that the selected root's row has it: the one event from which
    // Orca reads a root chosen with the arrow keys.
    void AnnounceChoice();

    // The source's roots, clean, sorted and each once.
    QStringList Roots() const;

    // Index of the longest root that holds path, or -1.
    int RootHolding(const QString& path) const;

    // Starts a thread for each root's check.
    void LaunchChecks();
    // Takes the answer that the check of row posted as number, if it is
    // still the one waited for: a root that is no place for files leaves the
    // list, unless it is the selected one.
    void TakeCheck(std::size_t row, std::uint64_t number);

    // Where the roots come from.
    RootSource source_;
    // The roots as checked, each by its row when the list was made.
    facts::DriveLabels checks_;
    // The mount table, which the kernel marks when it changes; -1 when the
    // roots are not the system's.
    int mounts_ = -1;
    // Whether the checks have been asked for (after the first drawing).
    bool checksQueued_ = false;
    bool checksLaunched_ = false;
};

}  // namespace velmoric::qt
