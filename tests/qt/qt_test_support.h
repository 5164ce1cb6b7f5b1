// Helpers shared by the window tests.
#pragma once

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include "ui/qt/folder_list.h"
#include "ui/qt/message_box.h"

namespace velmoric::qt::testing {

// Records every message in place of a box, for as long as it lives.
class MessageRecorder {
public:
    MessageRecorder()
        : previous_(SetMessagePresenter([this](QWidget*, const QString& title, const QString& text) {
              titles << title;
              texts << text;
          })) {}
    ~MessageRecorder() { SetMessagePresenter(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList titles;
    QStringList texts;

private:
    MessagePresenter previous_;
};

// Makes folder the working folder for as long as it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& folder) : previous_(QDir::currentPath()) {
        QVERIFY(QDir::setCurrent(folder));
    }
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString previous_;
};

// The path as the folder list gives it: resolved, in the system's notation.
inline QString Native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath());
}

// Makes each folder (a path relative to top); fails the test otherwise.
inline bool MakeFolders(const QString& top, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (!QDir(top).mkpath(folder)) return false;
    }
    return true;
}

// The texts that a list shows, top to bottom.
inline QStringList ShownEntries(const QAbstractItemView& view) {
    QStringList shown;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        shown << view.model()->index(row, 0).data().toString();
    }
    return shown;
}

// The row of the entry showing text, or -1.
inline int RowOf(const QAbstractItemView& view, const QString& text) {
    return int(ShownEntries(view).indexOf(text));
}

// Double-clicks a view at point of its viewport as a mouse does it: press,
// release, then the double-click and its release.
inline void DoubleClick(QAbstractItemView& view, QPoint point) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, point);
}

// Waits until the folder list shows the subfolders of its current folder,
// which it reads on a thread of its own.
inline bool WaitForSubfolders(const FolderList& list) {
    return QTest::qWaitFor([&list] { return !list.Listing(); }, 10000);
}

// Makes path the list's current folder and waits for its subfolders.
inline bool OpenAndList(FolderList& list, const QString& path) {
    return list.SetPath(path) && WaitForSubfolders(list);
}

}  // namespace velmoric::qt::testing
