// Where the drive list reads a drive's label from: one interface, with one
// file a system behind it (drive_label_reader_win32.cpp,
// drive_label_reader_posix.cpp, chosen by ui/CMakeLists.txt as the folder
// reader's are). A label is read on a thread of its own: a disk that has spun
// down to sleep, or a slow disk on USB, takes seconds to answer, and the
// window does not wait for it. Roots and labels are UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace velmoric::facts {

class DriveLabelReader {
public:
    virtual ~DriveLabelReader() = default;
    // The label of the drive at root ("D:\"); nothing for a drive without
    // one, one that cannot be read, or one whose label is not asked for.
    // Called on a thread of its own; once stop is requested nobody wants the
    // answer, and it may give up.
    virtual std::optional<std::string> Read(const std::string& root, std::stop_token stop) const = 0;
};

// The system's labels. On Windows those of fixed disks and RAM disks only:
// a removable, optical or network drive is not asked, as that could wait for
// a disc or a server. Linux names its roots by their paths and shows no
// label.
std::shared_ptr<const DriveLabelReader> SystemDriveLabels();

}  // namespace velmoric::facts
