// Plain byte files for the template and the drawing, on the system's own
// file functions. Paths are UTF-8 text; on Windows they are opened through
// their wide form, so any name the file system takes works. Every failure
// keeps its reason as text: a short Japanese one for the failures a shop
// meets, the system's own text for any other.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace velmoric {

std::filesystem::path PathFromUtf8(std::string_view utf8);

// The reasons shown below a failed file's path.
namespace reasons {
inline constexpr std::string_view kFolderNotFound = "フォルダーが見つかりません。";
inline constexpr std::string_view kNotPermitted =
    "書き込みが許可されていません（読み取り専用のファイルか、書き込む権限のない場所です）。";
inline constexpr std::string_view kInUse = "ほかのプログラムがこのファイルを使用中です。";
inline constexpr std::string_view kDiskFull = "ディスクがいっぱいです。";
inline constexpr std::string_view kNameTooLong = "ファイル名またはパスが長すぎます。";
inline constexpr std::string_view kNameNotAllowed = "このファイル名は使えません。";
inline constexpr std::string_view kReadOnlyFileSystem = "読み取り専用のドライブです。";
inline constexpr std::string_view kIoError = "ディスクの読み書きに失敗しました（入出力エラー）。";
inline constexpr std::string_view kIsFolder = "同じ名前のフォルダーがあります。";
inline constexpr std::string_view kNotOrdinaryFile =
    "この名前のものは通常のファイルではありません（デバイス、FIFO、ソケットなど）。";
}  // namespace reasons

#ifdef _WIN32
// The reason for a GetLastError code. Where the system refuses a path of
// pathLength UTF-16 units at or beyond MAX_PATH as not found or invalid, the
// reason is that it is too long.
std::string ReasonForSystemError(unsigned long error, std::size_t pathLength = 0);
#else
// The reason for an errno value.
std::string ReasonForSystemError(int error);
#endif

// Why Windows would not take this path for a file, or "" when it would: a
// component that is a device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9,
// CONIN$, CONOUT$, in any case, with any extension and trailing blanks or
// dots), a character that Windows forbids in names (: * ? " < > | and the
// control characters) or a component longer than 255 UTF-16 units. The
// drive, or the server and share of a network path, are not looked at.
std::string WindowsNameRefusal(std::string_view utf8Path);

// Receives the bytes of a drawing as they are formed.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

class InputFile {
public:
    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens an existing file for reading. A folder is refused as well.
    bool Open(std::string_view utf8Path);
    bool IsOpen() const;
    // Reads up to size bytes; 0 at the end of the file or on an error.
    std::size_t Read(char* buffer, std::size_t size);
    bool Failed() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    void Close();

private:
#ifdef _WIN32
    void* file_ = nullptr;  // a HANDLE; null when closed
#else
    int file_ = -1;
#endif
    std::string reason_;
};

// A file that is written whole or not at all. Create checks the path and
// opens a hidden temporary file in the same folder; the bytes go there.
// Commit flushes it to the disk and only then puts it in place of the file
// at the path, in one step. Until then, and after any failure, whatever
// stood at the path is left as it was, and the temporary file is removed.
//
// Only an ordinary file is replaced, and only one the user may write: a
// folder, a device, a FIFO or a socket at the path is refused, as are a
// read-only file and another user's file that the user may not write. A
// symbolic link stays, and the file it leads to is replaced. A replaced
// file keeps its permissions (on Windows its attributes and security); a
// new one gets those that any new file in the folder gets.
//
// Writes after the first failure are dropped; the reason is the first
// failure's.
class OutputFile final : public ByteSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() override;

    bool Create(std::string_view utf8Path);
    void Write(std::string_view bytes) override;
    // Whether the whole file now stands at the path.
    bool Commit();
    // Drops what was written; the path keeps what it had.
    void Discard();
    bool Failed() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }

private:
    using NativePath = std::filesystem::path::string_type;

    void Flush();
    void WriteThrough(std::string_view bytes);
    void Fail(std::string_view reason);
    void FailWithSystemError();
    bool Replace();
    void CloseTemporary();

    NativePath target_;     // the file that is replaced, or made
    NativePath temporary_;  // empty when there is none
    bool replacing_ = false;
#ifdef _WIN32
    void* file_ = nullptr;  // a HANDLE; null when closed
    unsigned long plainAttributes_ = 0;
#else
    int file_ = -1;
    mode_t mode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
#endif
    std::string buffer_;
    std::string reason_;
};

}  // namespace velmoric
