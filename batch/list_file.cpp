/*
 * Reads the list file in passes over one WatchedFile. Open resets all state, and Survey reads the
 * file through to pick encoding_ and count its line ends. For a list without a mark that is not
 * UTF-8, CheckCp932 makes a second pass. Restart then rewinds and makes the decoder for encoding_,
 * and Next gives decoded pieces until the end. Fail records the message, closes the file and
 * clears open_, so every later Next or Restart gives false until Open is called again.
 */
#include "batch/list_file.h"

#include "batch/batch_texts.h"
#include "batch/list_texts.h"
#include "core/user_texts.h"

namespace velmoric::batch {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Counts the line ends of a text (CR LF, LF or CR), a piece at a time.
class LineEnds {
public:
    void Feed(std::string_view text) {
        for (const char c : text) {
            // CR LF counts once, because afterCr_ carries across pieces even when the CR ends one
            // piece and the LF starts the next: "a\r\nb\nc" gives 2.
            if ((c == '\n' && !afterCr_) || c == '\r') ++count_;
            afterCr_ = c == '\r';
        }
    }
    std::size_t Count() const { return count_; }

private:
    std::size_t count_ = 0;
    bool afterCr_ = false;
};

bool IsUtf16(ListEncoding encoding) { return encoding == ListEncoding::Utf16Le || encoding == ListEncoding::Utf16Be; }

}  // namespace

// Always returns false, so callers can return its result directly. reason_ holds the path and why_
// does not.
bool ListFile::Fail(std::string_view message, std::string_view reason) {
    reason_.assign(message).append(" ").append(path_);
    why_.assign(message);
    if (!reason.empty()) {
        reason_.append(" ").append(reason);
        why_.append(" ").append(reason);
    }
    file_.Close();
    open_ = false;
    return false;
}

bool ListFile::FailReading() {
    // A list that changed is reported as changed, rather than with the error its last read left.
    if (file_.Changed()) return Fail(texts::kListChanged);
    return Fail(texts::kCannotReadList, ReasonText(file_.Error()));
}

std::string_view ListFile::ReadBlock() {
    // At most kBlock bytes, since Open sizes block_; the view is valid only until the next read.
    const std::size_t size = file_.Read(block_.data(), block_.size());
    return {block_.data(), size};
}

bool ListFile::Open(std::string_view utf8Path) {
    path_ = std::string(utf8Path);
    // Clearing reason_ makes Failed() false again, so a ListFile that failed can be opened anew.
    reason_.clear();
    why_.clear();
    cp932_.reset();
    utf16_.reset();
    encoding_ = ListEncoding::Utf8;
    block_.resize(kBlock);
    atStart_ = true;
    switch (file_.Open(path_)) {
        case WatchedFile::Opened::Yes:
            break;
        case WatchedFile::Opened::Missing:
            return Fail(texts::kNoList);
        case WatchedFile::Opened::NotAFile:
            return Fail(texts::kNotAFile);
        case WatchedFile::Opened::Failed:
            return Fail(texts::kCannotReadList, ReasonText(file_.Error()));
    }
    open_ = true;
    // Survey leaves the file read to its end, so Restart must rewind before Next reads any text.
    if (!Survey()) return false;
    return Restart();
}

bool ListFile::Restart() {
    if (Failed() || !open_) return false;
    if (!file_.Rewind()) return FailReading();
    cp932_.reset();
    utf16_.reset();
    // New decoders, so that a character left split at the end of an earlier reading is not joined
    // onto the new start.
    if (encoding_ == ListEncoding::Cp932) cp932_ = std::make_unique<Cp932Decoder>();
    if (IsUtf16(encoding_)) utf16_ = std::make_unique<Utf16Decoder>(encoding_ == ListEncoding::Utf16Be);
    atStart_ = true;
    return true;
}

bool ListFile::Survey() {
    Utf8Check utf8;
    LineEnds lineEnds;
    std::unique_ptr<Utf16Decoder> utf16;
    std::string text;
    // Marks, and UTF-16 without a mark, are looked for in the first block only.
    for (bool first = true;; first = false) {
        std::string_view bytes = ReadBlock();
        if (bytes.empty()) break;
        if (first) {
            if (bytes.starts_with(kUtf8Bom)) {
                encoding_ = ListEncoding::Utf8WithBom;
            } else if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
                encoding_ = bytes.starts_with(kUtf16LeBom) ? ListEncoding::Utf16Le : ListEncoding::Utf16Be;
                utf16 = std::make_unique<Utf16Decoder>(encoding_ == ListEncoding::Utf16Be);
                // The UTF-16 mark is cut off before decoding. A UTF-8 mark stays in, since EF BB
                // BF is itself valid UTF-8 for Utf8Check.
                bytes.remove_prefix(2);
            } else if (GuessUtf16(bytes) != Utf16Guess::No) {
                return Fail(texts::kUtf16WithoutMark);
            }
        }
        if (utf16) {
            text.clear();
            if (!utf16->Decode(bytes, text)) return Fail(texts::kBadUtf16);
            // Line ends are counted in the decoded text, because in UTF-16 the bytes 0x0A and 0x0D
            // also occur inside other units.
            lineEnds.Feed(text);
        } else {
            // Neither CR nor LF is a byte of a longer character, in UTF-8
            // or in code page 932.
            utf8.Feed(bytes);
            lineEnds.Feed(bytes);
        }
    }
    if (file_.Failed() || file_.Changed()) return FailReading();
    // The last line may have no line end, so one is added: "a\nb" gives 2 and "a\nb\n" gives 3, an
    // upper bound.
    mostRows_ = lineEnds.Count() + 1;
    // True when the text ended on a whole unit with no high surrogate left; otherwise Fail gives
    // false.
    if (utf16) return utf16->Complete() || Fail(texts::kBadUtf16);
    if (utf8.Valid()) return true;
    // With a mark, any fault refuses the list. Without one, 10 two-byte characters and 1 fault are
    // refused as mostly UTF-8, while 0 such characters and 3 faults go on to code page 932.
    if (encoding_ == ListEncoding::Utf8WithBom || utf8.MostlyUtf8()) {
        return Fail(texts::NotUtf8Byte(utf8.FirstFaultLine(), utf8.FirstFaultByte(),
                                       encoding_ == ListEncoding::Utf8WithBom));
    }
    encoding_ = ListEncoding::Cp932;
    return CheckCp932();
}

// Not UTF-8: it must be code page 932 throughout, or no row is read.
bool ListFile::CheckCp932() {
    // A whole pass with a decoder, so a list that is not code page 932 somewhere is refused before
    // any row is read.
    if (!file_.Rewind()) return FailReading();
    Cp932Decoder check;
    std::string text;
    for (;;) {
        const std::string_view bytes = ReadBlock();
        if (bytes.empty()) break;
        text.clear();
        if (!check.Decode(bytes, text)) return Fail(texts::kUnknownEncoding);
    }
    if (file_.Failed() || file_.Changed()) return FailReading();
    // A lead byte left at the very end has no second byte, so it is no character.
    if (!check.Complete()) return Fail(texts::kUnknownEncoding);
    return true;
}

bool ListFile::Next(std::string& piece) {
    piece.clear();
    // A block may end in the first byte of a character, which gives no text
    // until the next block.
    while (piece.empty()) {
        if (Failed() || !open_) return false;
        std::string_view bytes = ReadBlock();
        if (bytes.empty()) {
            // The file stays open: the reader may read it from the start
            // again.
            if (file_.Failed() || file_.Changed()) FailReading();
            return false;
        }
        if (atStart_) {
            if (encoding_ == ListEncoding::Utf8WithBom && bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
            // Survey found the UTF-16 mark, so the first two bytes are taken as the mark without
            // looking at them again.
            if (IsUtf16(encoding_) && bytes.size() >= 2) bytes.remove_prefix(2);
        }
        atStart_ = false;
        bool decoded = true;
        if (cp932_) {
            decoded = cp932_->Decode(bytes, piece);
        } else if (utf16_) {
            decoded = utf16_->Decode(bytes, piece);
        } else {
            // UTF-8 is passed as it is, since Survey found it valid throughout.
            piece.assign(bytes);
        }
        // The list changed since it was surveyed.
        if (!decoded) return Fail(texts::kUnknownEncoding);
    }
    return true;
}

}  // namespace velmoric::batch
