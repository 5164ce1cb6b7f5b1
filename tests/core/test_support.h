// Small fixtures shared by the core tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/convert.h"
#include "core/file.h"
#include "core/user_texts.h"

namespace velmoric::fixtures {

// A fresh empty folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path() /
                    ("velmoric-test-" + std::to_string(random()) + std::to_string(random()));
            if (std::filesystem::create_directory(path_)) return;
        }
        std::abort();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Makes a folder the working folder for the life of the object.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string DataFile(std::string_view name) {
    const char* dir = std::getenv("VELMORIC_TEST_DATA");
    return ReadBytes(std::filesystem::path(dir != nullptr ? dir : "tests/data") / name);
}

// Splits text at CR LF; the text is expected to end with CR LF.
inline std::vector<std::string> SplitCrLf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
        lines.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
    if (start != text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// The names in a folder that are temporary files of the drawing writer,
// which no conversion may leave behind.
inline std::vector<std::string> TemporaryFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".velmoric-")) found.push_back(name);
    }
    return found;
}

// Checks the message of a drawing that could not be written: the message
// on its first line, the path on the lines after it (broken so that the box
// fits on the screen, but nothing added or lost) and the reason on the last.
inline void ExpectCannotWrite(const std::string& message, const std::string& path, std::string_view reason) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = message.find('\n', start);
        lines.push_back(message.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ASSERT_GE(lines.size(), 3u) << message;
    EXPECT_EQ(lines.front(), messages::kCannotWrite);
    std::string shownPath;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) shownPath += lines[i];
    EXPECT_EQ(shownPath, path);
    EXPECT_EQ(lines.back(), reason);
}

// A folder on a disk that is full. The disk is a tmpfs of a few hundred KiB
// that CTest mounts for the run where it may (as root), named by
// VELMORIC_TEST_SMALL_DISK; Open says whether there is one.
class FullDisk {
public:
    FullDisk() = default;
    ~FullDisk() {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Makes a folder of the test's own on the small disk.
    bool Open() {
        const char* disk = std::getenv("VELMORIC_TEST_SMALL_DISK");
        if (disk == nullptr || *disk == '\0') return false;
        std::error_code ec;
#ifndef _WIN32
        // (Wine tells the size of the whole drive Z:, not of the folder's disk.)
        const std::filesystem::space_info space = std::filesystem::space(disk, ec);
        if (ec || space.capacity > 16u * 1024 * 1024) return false;
#endif
        std::random_device random;
        folder_ = std::filesystem::path(disk) / ("run-" + std::to_string(random()));
        return std::filesystem::create_directory(folder_, ec);
    }
    const std::filesystem::path& folder() const { return folder_; }

    // Writes a file until the disk takes no more; whether it did fill.
    bool Fill() {
        std::FILE* filler = std::fopen((folder_ / "filler").string().c_str(), "wb");
        if (filler == nullptr) return false;
        const std::string block(4096, 'f');
        bool full = false;
        for (int i = 0; i < 4096 && !full; ++i) {
            full = std::fwrite(block.data(), 1, block.size(), filler) != block.size() || std::fflush(filler) != 0;
        }
        std::fclose(filler);
        return full;
    }

private:
    std::filesystem::path folder_;
};

class StringSink final : public ByteSink {
public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// Stands in for the window: fixed box texts and folder, messages recorded.
class FakeWindow final : public ConvertWindow {
public:
    std::string smallDiameter, largeDiameter, pitch, bladeLength, fileName;
    std::string folder;
    std::vector<std::string> messages;  // the texts shown, in order
    std::vector<Message> shown;         // the messages whole
    std::size_t pathWidth = kMessagePathWidth;

    std::string BoxText(Box box) const override {
        switch (box) {
            case Box::SmallDiameter: return smallDiameter;
            case Box::LargeDiameter: return largeDiameter;
            case Box::Pitch: return pitch;
            case Box::BladeLength: return bladeLength;
            case Box::FileName: return fileName;
        }
        return {};
    }
    std::string FolderPath() const override { return folder; }
    void ShowMessage(const Message& message) override {
        messages.push_back(message.text);
        shown.push_back(message);
    }
    std::size_t MessagePathWidth() const override { return pathWidth; }
};

}  // namespace velmoric::fixtures
