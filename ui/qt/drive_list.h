// The drive list: the places a drawing can go to, the roots of the mounted
// file systems that hold files (Linux has no drive letters).
#pragma once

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

signals:
    // The selection has moved to another root.
    void Change();

private:
    // Index of the longest root that holds path, or -1.
    int RootHolding(const QString& path) const;
};

}  // namespace velmoric::qt
