#include "qt/drive_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

#include "qt/file_order.h"

namespace velmoric::qt {

namespace {

// A root in '/' notation without a trailing separator, except at the top.
QString CleanRoot(const QString& root) { return QDir::cleanPath(QDir::fromNativeSeparators(root)); }

bool Holds(const QString& root, const QString& path) {
    if (path == root) return true;
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return path.startsWith(prefix);
}

// Mounts that hold no files of the user: kernel interfaces and the run-time
// tmpfs mounts under /run, /sys and /dev.
bool IsPseudoFileSystem(const QStorageInfo& volume) {
    static const QStringList pseudoTypes = {
        QStringLiteral("autofs"),   QStringLiteral("binfmt_misc"), QStringLiteral("bpf"),
        QStringLiteral("cgroup"),   QStringLiteral("cgroup2"),     QStringLiteral("configfs"),
        QStringLiteral("debugfs"),  QStringLiteral("devpts"),      QStringLiteral("devtmpfs"),
        QStringLiteral("efivarfs"), QStringLiteral("fusectl"),     QStringLiteral("hugetlbfs"),
        QStringLiteral("mqueue"),   QStringLiteral("nsfs"),        QStringLiteral("proc"),
        QStringLiteral("pstore"),   QStringLiteral("rpc_pipefs"),  QStringLiteral("securityfs"),
        QStringLiteral("selinuxfs"), QStringLiteral("sysfs"),      QStringLiteral("tracefs"),
    };
    const QString type = QString::fromLatin1(volume.fileSystemType());
    if (pseudoTypes.contains(type)) return true;
    const QString root = volume.rootPath();
    if (Holds(QStringLiteral("/proc"), root) || Holds(QStringLiteral("/sys"), root)) return true;
    return type == QStringLiteral("tmpfs") &&
           (Holds(QStringLiteral("/run"), root) || Holds(QStringLiteral("/dev"), root));
}

}  // namespace

DriveList::DriveList(const RootSource& source, QWidget* parent) : QComboBox(parent) {
    QStringList roots = source ? source() : SystemRoots();
    for (QString& root : roots) root = CleanRoot(root);
    std::sort(roots.begin(), roots.end(), FileOrderCollator());
    roots.removeDuplicates();
    for (const QString& root : roots) addItem(QDir::toNativeSeparators(root), root);

    setCurrentIndex(std::max(0, RootHolding(QDir::currentPath())));
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::Change);
}

QString DriveList::Drive() const { return currentText(); }

QString DriveList::CurrentFolderOf(const QString& root) const {
    const QString clean = CleanRoot(root);
    const int holder = RootHolding(QDir::currentPath());
    if (holder >= 0 && itemData(holder).toString() == clean) {
        return QDir::toNativeSeparators(QDir::currentPath());
    }
    return QDir::toNativeSeparators(clean);
}

int DriveList::RootHolding(const QString& path) const {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (root.size() > bestLength && Holds(root, clean)) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

QStringList DriveList::SystemRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Containers also mount single files (/etc/hosts); those are no roots.
        if (volume.isValid() && volume.isReady() && !IsPseudoFileSystem(volume) &&
            QFileInfo(volume.rootPath()).isDir()) {
            roots << volume.rootPath();
        }
    }
    if (roots.isEmpty()) roots << QDir::rootPath();
    return roots;
}

}  // namespace velmoric::qt
