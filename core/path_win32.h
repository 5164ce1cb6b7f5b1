// Paths that need Windows to say them: the system's full form of a path.
#pragma once

#include <string>

namespace velmoric {

// The system's full form of a path (GetFullPathNameW), relative ones from
// the working folder; empty where the system cannot make one.
std::wstring FullPath(const std::wstring& path);
// FullPath in the extended-length form, or the path as it is where it has
// no full form.
std::wstring ExtendedFullPath(const std::wstring& path);

}  // namespace velmoric
