// What the file layer does alike on every system: the names Windows refuses
// (plain text, so tested everywhere), the temporary file's name, and the
// buffered writing and commit of a drawing.
#include "core/file.h"

#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include "core/utf8.h"

namespace velmoric {

namespace {

constexpr std::size_t kOutputBufferSize = 64 * 1024;
// Writes at least this long skip the buffer.
constexpr std::size_t kWriteThrough = 16 * 1024;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether a path component names a device: the part before its first dot,
// without trailing blanks, is a device name. Trailing blanks and dots of the
// whole component are dropped first, as Windows drops them.
std::string_view DeviceNamed(std::string_view component) {
    while (!component.empty() && (component.back() == ' ' || component.back() == '.')) component.remove_suffix(1);
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    std::string upper;
    for (const char c : stem) upper += AsciiUpper(c);
    static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view name : kNames) {
        if (upper == name) return stem;
    }
    // COM1 to COM9 and LPT1 to LPT9, also with the superscript digits ¹ ² ³.
    if (upper.size() >= 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
        const std::string_view digit = std::string_view(upper).substr(3);
        if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') return stem;
        if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return stem;
    }
    return {};
}

// Where the components that Windows checks begin: after a drive ("C:\"),
// the server and share of a network path ("\\server\share\"), or the
// "\\?\" and "\\?\UNC\" forms of either.
std::size_t NamesStart(std::string_view path) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const auto skipComponents = [&](std::size_t at, int count) {
        for (; count > 0 && at < path.size(); --count) {
            while (at < path.size() && !separator(path[at])) ++at;
            if (at < path.size()) ++at;
        }
        return at;
    };
    std::size_t at = 0;
    if (path.size() >= 4 && separator(path[0]) && separator(path[1]) && (path[2] == '?' || path[2] == '.') &&
        separator(path[3])) {
        at = 4;
        if (path.substr(at, 3) == "UNC" && path.size() > at + 3 && separator(path[at + 3])) {
            return skipComponents(at + 4, 2);
        }
    } else if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        return skipComponents(2, 2);
    }
    if (path.size() >= at + 2 && path[at + 1] == ':') at += 2;
    return at;
}

}  // namespace

FileError WindowsNameRefusal(std::string_view path) {
    std::size_t at = NamesStart(path);
    while (at < path.size()) {
        std::size_t end = path.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(at, end - at);
        std::size_t units = 0;
        for (std::size_t pos = 0; pos < component.size();) {
            const std::size_t start = pos;
            const char32_t c = NextCharacter(component, pos);
            units += c >= 0x10000 ? 2 : 1;
            if (c < 0x20) return {FileErrorKind::ControlCharacter};
            if (c < 0x80 && std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
                return {FileErrorKind::ForbiddenCharacter, 0, std::string(component.substr(start, pos - start))};
            }
        }
        if (units > 255) return {FileErrorKind::NameTooLong};
        if (const std::string_view device = DeviceNamed(component); !device.empty()) {
            return {FileErrorKind::DeviceName, 0, std::string(device)};
        }
        at = end + 1;
    }
    return {};
}

std::string TemporaryName(std::string_view kind) {
    static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = ".velmoric-";
    for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    name += kind;
    return name;
}

void InputFile::OpenHeld(std::string_view bytes) {
    Close();
    error_ = {};
    held_ = bytes;
    holding_ = true;
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (holding_) {
        const std::size_t given = std::min(size, held_.size());
        std::copy_n(held_.data(), given, buffer);
        held_.remove_prefix(given);
        return given;
    }
    if (!file_.IsOpen() || Failed()) return 0;
    std::size_t total = 0;
    while (total < size) {
        const std::size_t got = ReadOnce(buffer + total, size - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(std::string_view utf8Path) {
    Discard();
    error_ = {};
    buffer_.clear();
    replacing_ = false;
    kept_ = {};
    if (!OpenTemporary(utf8Path)) return false;
    buffer_.reserve(kOutputBufferSize);
    return true;
}

void OutputFile::Fail(FileError error) {
    if (!error_) error_ = std::move(error);
}

void OutputFile::Write(std::string_view bytes) {
    if (temporary_.empty() || Failed() || bytes.empty()) return;
    if (bytes.size() < kWriteThrough) {
        if (buffer_.size() + bytes.size() > kOutputBufferSize) Flush();
        buffer_.append(bytes);
        return;
    }
    Flush();
    WriteThrough(bytes);
}

void OutputFile::WriteThrough(std::string_view bytes) {
    while (!Failed() && !bytes.empty()) {
        const std::size_t written = WriteOnce(bytes);
        // A write that takes nothing and says nothing would never end.
        if (written == 0) Fail({FileErrorKind::IoError});
        bytes.remove_prefix(written);
    }
}

void OutputFile::Flush() {
    if (!buffer_.empty()) WriteThrough(buffer_);
    buffer_.clear();
}

bool OutputFile::Commit() {
    if (temporary_.empty()) {
        Fail({FileErrorKind::IoError});
        return false;
    }
    Flush();
    const bool replaced = Replace();
    if (!replaced) Discard();
    temporary_.clear();
    return replaced;
}

void OutputFile::Discard() {
    file_.Reset();
    RemoveTemporary();
    buffer_.clear();
}

}  // namespace velmoric
