// The list file: opened once, as an ordinary file only (WatchedFile, core/file.h), read
// through once to find its encoding (encoding.h) and how many rows it can
// have, then read again from the start as UTF-8 text, a block at a time, so
// that no more than a block of it is held at once; read from the start as
// often as the reader asks (Restart).
//
// Every block is read from the list as it was when it was opened: once it
// changes (its size, its time of last change or the time its entry changed), the reading stops with
// Changed(), and no text of the block that showed it is given.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.h"
#include "batch/encoding.h"
#include "core/file.h"

namespace velmoric::batch {

class ListFile final : public TextSource {
public:
    // False, with Reason(), when the list is not there, is not an ordinary
    // file, cannot be read or is in an encoding that is not taken.
    bool Open(std::string_view utf8Path);
    ListEncoding Encoding() const { return encoding_; }
    // At least as many as the rows of the list.
    std::size_t MostRows() const { return mostRows_; }

    // The text after the byte order mark, as UTF-8.
    bool Next(std::string& piece) override;
    bool Restart() override;
    bool Failed() const override { return !reason_.empty(); }
    std::string Why() const override { return why_; }

    // The list changed since it was opened (Failed() too).
    bool Changed() const { return file_.Changed(); }
    // The open list, to ask what it is (core/file_identity.h).
    const FileHandle& File() const { return file_.File(); }
    // Why opening, or reading after it, failed: a message with the list's
    // path and, where the system said why, its reason.
    const std::string& Reason() const { return reason_; }

private:
    // Reads the next block; its bytes, or none at the end.
    std::string_view ReadBlock();
    // The first reading: the encoding and the line ends.
    bool Survey();
    bool CheckCp932();
    // A failure of the file itself: read, or changed.
    bool FailReading();
    bool Fail(std::string_view message, std::string_view reason = {});

    std::string path_;
    WatchedFile file_;
    bool open_ = false;
    std::vector<char> block_;
    ListEncoding encoding_ = ListEncoding::Utf8;
    std::unique_ptr<Cp932Decoder> cp932_;
    std::unique_ptr<Utf16Decoder> utf16_;
    bool atStart_ = true;
    std::size_t mostRows_ = 0;
    std::string reason_;
    std::string why_;  // reason_ without the path
};

}  // namespace velmoric::batch
