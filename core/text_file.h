// Plain byte files for the template and the drawing. Paths are UTF-8 text;
// on Windows they are opened through their wide form, so any name the file
// system takes works. Every failure keeps the system's reason as text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmoric {

std::filesystem::path PathFromUtf8(std::string_view utf8);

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
    bool IsOpen() const { return file_ != nullptr; }
    // Reads up to size bytes; 0 at the end of the file or on an error.
    std::size_t Read(char* buffer, std::size_t size);
    bool Failed() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    void Close();

private:
    std::FILE* file_ = nullptr;
    std::string reason_;
};

// A file created (or emptied) for writing. Writes after the first failure are
// dropped; Close reports whether every byte reached the file.
class OutputFile final : public ByteSink {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() override;

    bool Create(std::string_view utf8Path);
    void Write(std::string_view bytes) override;
    bool Close();
    bool Failed() const { return !reason_.empty(); }
    const std::string& Reason() const { return reason_; }

private:
    void Flush();
    void WriteThrough(std::string_view bytes);
    void Fail(int error);

    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::string reason_;
};

}  // namespace velmoric
