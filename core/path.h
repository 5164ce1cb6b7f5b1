// Paths, composed and converted in one place: the drawing's path from the
// folder and the typed name, UTF-8 text to the system's paths and back, the
// full and extended-length forms, and a path's folder. Paths are UTF-8 text
// everywhere in the program but at the system's calls.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmoric {

// The system's own path text: UTF-8 on POSIX, UTF-16 on Windows.
using NativePath = std::filesystem::path::string_type;

// The separator that joins the folder and the drawing's name.
inline constexpr char kPathSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// The part of a typed file name that names the drawing: the name cut
// before its first ".".
std::string_view DrawingName(std::string_view typedName);

// folder + one separator + DrawingName(name) + ".dxf".
std::string ComposeOutputPath(std::string_view folder, std::string_view name, char separator = kPathSeparator);

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The path from the folder the program was started in, with the system's
// separators and without "." steps; the path as it is where the system
// cannot say.
std::filesystem::path AbsolutePath(std::string_view utf8);

// What stands at a path, links followed: nothing (or nothing the system will
// say), a folder, or anything else (a file, a device, a FIFO).
enum class PathHolds { Nothing, Folder, Other };
PathHolds WhatIsAt(std::string_view utf8Path);

// The path up to and including its last separator ("/", and "\" on
// Windows), or "" for a bare name.
NativePath FolderOf(const NativePath& path);

// A full Windows path in its extended-length form, which the system takes
// beyond MAX_PATH: "C:\a" becomes "\\?\C:\a" and "\\server\share\a"
// becomes "\\?\UNC\server\share\a"; "/" becomes "\", which that form
// does not read as a separator. A path already in that form, a device path
// ("\\.\") and a path that is not full are given back as they are. Plain
// text, so the same on every system.
std::string ExtendedLengthPath(std::string_view fullPath);

// The length of the root of a full path with the given separator: 1 for
// "/" on POSIX; on Windows ("\\") 3 for "C:\work", 2 for "C:", and the
// "\\server\share\" part of a network path. 0 for a path with no root.
// Plain text, so the same on every system.
std::size_t RootLength(std::string_view fullPath, char separator = kPathSeparator);

// The root of a full folder path and each folder below it down to the folder
// itself: "/", "/home", "/home/job" for "/home/job". Empty for a path with no
// root.
std::vector<std::string> FolderChain(std::string_view fullFolder, char separator = kPathSeparator);

// folder + separator + name, with one separator between them.
std::string JoinFolderPath(std::string_view folder, std::string_view name, char separator = kPathSeparator);

}  // namespace velmoric
