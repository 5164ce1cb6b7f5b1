// The drive list's reading of a label on Windows: GetVolumeInformationW, for
// fixed disks and RAM disks only.
#include "ui/facts/drive_label_reader.h"

#include <windows.h>

#include "core/utf16.h"
#include "ui/facts/quiet_drive_errors_win32.h"

namespace velmoric::facts {

namespace {

class VolumeLabels final : public DriveLabelReader {
public:
    DriveAnswer Read(const std::string& root, std::stop_token stop) const override {
        if (stop.stop_requested()) return {};
        const std::wstring wide = Utf8ToWide(root);
        const UINT type = GetDriveTypeW(wide.c_str());
        if (type != DRIVE_FIXED && type != DRIVE_RAMDISK) return {};
        wchar_t label[MAX_PATH + 1] = {};
        bool read = false;
        {
            // A drive without medium fails quietly: Windows asks for no disc.
            const QuietDriveErrors quiet;
            read = GetVolumeInformationW(wide.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) != 0;
        }
        if (!read || label[0] == L'\0') return {};
        return DriveAnswer{WideToUtf8(label)};
    }
};

}  // namespace

std::shared_ptr<const DriveLabelReader> SystemDriveLabels() {
    static const auto labels = std::make_shared<const VolumeLabels>();
    return labels;
}

}  // namespace velmoric::facts
