#include <windows.h>

#include "file.h"
#include "file_identity.h"

namespace velmoric::batch {

std::optional<FileIdentity> IdentityOf(std::string_view utf8Path) {
    // No access is asked for, only the attributes: a drawing that another
    // program holds open without sharing is still looked at.
    const HANDLE file = CreateFileW(PathFromUtf8(utf8Path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace velmoric::batch
