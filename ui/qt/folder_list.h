// The folder list: the chain of folders from the root down to the current
// folder, each shown open and indented one step further, followed by the
// subfolders of the current folder. Double-click or Enter opens an entry;
// a single click or the arrow keys only highlight one.
#pragma once

#include <QListView>
#include <QString>

namespace velmoric::qt {

class FolderModel;

class FolderList : public QListView {
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);
    ~FolderList() override;

    // The full path of the current folder in the system's notation. It ends
    // in a separator only at the root ("/"). Empty until a folder has
    // been opened.
    QString Path() const;

    // Makes path (absolute, or relative to the working folder) the current
    // folder. A folder that does not exist or cannot be read is refused with
    // false, and the list stays where it was.
    bool SetPath(const QString& path);

signals:
    // The current folder has changed.
    void Change();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OpenEntry(const QModelIndex& index);
    // Work that the first picture of a folder need not wait for: the
    // style's folder icons, and the order of the subfolders below the
    // first screenful.
    void FinishAfterPaint();

    FolderModel* model_;
    bool styleIcons_ = false;
    bool finishQueued_ = false;
};

}  // namespace velmoric::qt
