#include "text_file.h"

#include <cerrno>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace velmoric {

namespace {

constexpr std::size_t kOutputBufferSize = 64 * 1024;
// Writes at least this long skip the buffer.
constexpr std::size_t kWriteThrough = 16 * 1024;

std::string ReasonFor(int error) {
    if (error == 0) error = EIO;
    return std::generic_category().message(error);
}

std::FILE* OpenFile(std::string_view utf8Path, bool forWriting) {
    const std::filesystem::path path = PathFromUtf8(utf8Path);
#ifdef _WIN32
    return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

InputFile::InputFile(InputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), reason_(std::move(other.reason_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, nullptr);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(std::string_view utf8Path) {
    Close();
    reason_.clear();
    errno = 0;
    file_ = OpenFile(utf8Path, false);
    if (file_ == nullptr) {
        reason_ = ReasonFor(errno);
        return false;
    }
#ifndef _WIN32
    // fopen opens a folder for reading here; it only fails on the first read.
    struct stat info {};
    if (fstat(fileno(file_), &info) == 0 && S_ISDIR(info.st_mode)) {
        Close();
        reason_ = ReasonFor(EISDIR);
        return false;
    }
#endif
    // Reads come in large blocks straight into the caller's buffer; a
    // buffer of the file object's own would cost a copy, an allocation and
    // a stat.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return true;
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    if (file_ == nullptr || Failed()) return 0;
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, file_);
    if (got < size && std::ferror(file_)) reason_ = ReasonFor(errno);
    return got;
}

void InputFile::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Create(std::string_view utf8Path) {
    Close();
    reason_.clear();
    errno = 0;
    file_ = OpenFile(utf8Path, true);
    if (file_ == nullptr) {
        reason_ = ReasonFor(errno);
        return false;
    }
    // The file object keeps no buffer of its own: short lines gather in
    // buffer_, long runs go to the file directly, without a copy.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.reserve(kOutputBufferSize);
    return true;
}

void OutputFile::Write(std::string_view bytes) {
    if (file_ == nullptr || Failed() || bytes.empty()) return;
    if (bytes.size() < kWriteThrough) {
        if (buffer_.size() + bytes.size() > kOutputBufferSize) Flush();
        buffer_.append(bytes);
        return;
    }
    Flush();
    WriteThrough(bytes);
}

void OutputFile::Flush() {
    if (!buffer_.empty()) WriteThrough(buffer_);
    buffer_.clear();
}

void OutputFile::WriteThrough(std::string_view bytes) {
    if (Failed()) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
}

bool OutputFile::Close() {
    if (file_ == nullptr) return !Failed();
    Flush();
    errno = 0;
    const int result = std::fclose(file_);
    file_ = nullptr;
    if (result != 0) Fail(errno);
    return !Failed();
}

void OutputFile::Fail(int error) {
    if (reason_.empty()) reason_ = ReasonFor(error);
}

}  // namespace velmoric
