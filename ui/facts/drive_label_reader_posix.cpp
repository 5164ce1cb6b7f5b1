// The drive list's check of a root on Linux: stat and statvfs of the mount
// point, the calls that wait for a share's server or a sleeping disk, made on
// the check's own thread.
#include "ui/facts/drive_label_reader.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace velmoric::facts {

namespace {

class MountChecks final : public DriveLabelReader {
public:
    DriveAnswer Read(const std::string& root, std::stop_token stop) const override {
        if (stop.stop_requested()) return {};
        DriveAnswer noFiles;
        noFiles.placeForFiles = false;
        struct stat info {};
        if (stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return noFiles;
        if (stop.stop_requested()) return {};
        // Kernel interfaces that the mount table does not tell apart by
        // their type give no size; the root file system may not either.
        struct statvfs system {};
        if (statvfs(root.c_str(), &system) != 0) return noFiles;
        if (system.f_blocks == 0 && root != "/") return noFiles;
        return {};
    }
};

}  // namespace

std::shared_ptr<const DriveLabelReader> SystemDriveLabels() {
    static const auto checks = std::make_shared<const MountChecks>();
    return checks;
}

}  // namespace velmoric::facts
