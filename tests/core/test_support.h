// Small fixtures shared by the core tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "text_file.h"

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

class StringSink final : public ByteSink {
public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

// Stands in for the window: fixed box texts and folder, messages recorded.
class FakeWindow final : public ConvertWindow {
public:
    std::string text1, text2, text3, text4, text5;
    std::string folder;
    std::vector<std::string> messages;

    std::string BoxText(Box box) const override {
        switch (box) {
            case Box::Text1: return text1;
            case Box::Text2: return text2;
            case Box::Text3: return text3;
            case Box::Text4: return text4;
            case Box::Text5: return text5;
        }
        return {};
    }
    std::string FolderPath() const override { return folder; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

}  // namespace velmoric::fixtures
