// Where the drive list reads what it learns of a drive's root after it has
// shown it: one interface, with one file a system behind it
// (drive_label_reader_win32.cpp, drive_label_reader_posix.cpp, chosen by
// ui/CMakeLists.txt as the folder reader's are). A root is read on a thread
// of its own: a disk that has spun down to sleep, a slow disk on USB or a
// share whose server has gone takes seconds to answer, or never does, and
// the window does not wait for it. Roots and labels are UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace velmoric::facts {

// What a read finds of a root: its label, if it has one, and whether it is a
// place for files at all.
struct DriveAnswer {
    std::optional<std::string> label;
    bool placeForFiles = true;

    bool operator==(const DriveAnswer&) const = default;
};

class DriveLabelReader {
public:
    virtual ~DriveLabelReader() = default;
    // What the drive at root ("D:\", "/media/usb") is: its label (none for
    // a drive without one, one that cannot be read, or one whose label is
    // not asked for), and, where the system can tell, that it holds no
    // files. Called on a thread of its own; once stop is requested nobody
    // wants the answer, and it may give up.
    virtual DriveAnswer Read(const std::string& root, std::stop_token stop) const = 0;
};

// The system's answers. On Windows the labels of fixed disks and RAM disks
// only: a removable, optical or network drive is not asked, as that could
// wait for a disc or a server; every drive is a place for files. Linux names
// its roots by their paths and shows no label; there a root is a place for
// files when it is a folder (containers mount single files, /etc/hosts, as
// well) on a file system that answers with its size, which is more than
// nothing but at "/".
std::shared_ptr<const DriveLabelReader> SystemDriveLabels();

}  // namespace velmoric::facts
