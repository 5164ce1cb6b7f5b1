// Small fixtures of the batch tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/console.h"
#include "batch/csv_reader.h"

namespace velmoric::batch::fixtures {

// A text given in pieces of a fixed size, so that every place a piece can
// end is tried.
class StringSource final : public TextSource {
public:
    StringSource(std::string_view text, std::size_t pieceSize) : text_(text), pieceSize_(pieceSize) {}
    bool Next(std::string& piece) override {
        if (at_ == text_.size()) return false;
        const std::size_t size = std::min(pieceSize_, text_.size() - at_);
        piece.assign(text_.substr(at_, size));
        at_ += size;
        return true;
    }
    bool Restart() override {
        at_ = 0;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pieceSize_;
    std::size_t at_ = 0;
};

// Keeps what the program prints; can stand for a console whose user stops
// the run, or whose output fails.
class RecordingOutput final : public Output {
public:
    void Line(std::string_view text) override { lines.emplace_back(text); }
    void Error(std::string_view text) override { errors.emplace_back(text); }
    bool Failed() const override { return failing; }
    // Asked once this many lines are printed.
    bool StopAsked() const override { return lines.size() >= stopAtLines; }

    std::vector<std::string> lines;
    std::vector<std::string> errors;
    bool failing = false;
    std::size_t stopAtLines = static_cast<std::size_t>(-1);
};

}  // namespace velmoric::batch::fixtures
