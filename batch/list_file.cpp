#include "list_file.h"

#include <filesystem>
#include <system_error>

#include "batch_texts.h"
#include "user_texts.h"

namespace velmoric::batch {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

bool ListFile::Fail(std::string_view message, std::string_view reason) {
    reason_.assign(message).append(" ").append(path_);
    if (!reason.empty()) reason_.append(" ").append(reason);
    return false;
}

bool ListFile::Reopen() {
    atStart_ = true;
    if (file_.Open(path_)) return true;
    std::error_code error;
    if (!std::filesystem::exists(PathFromUtf8(path_), error)) return Fail(texts::kNoList);
    return Fail(texts::kCannotReadList, ReasonText(file_.Error()));
}

std::string_view ListFile::ReadBlock() {
    const std::size_t size = file_.Read(block_.data(), block_.size());
    return {block_.data(), size};
}

bool ListFile::Open(std::string_view utf8Path) {
    path_ = std::string(utf8Path);
    reason_.clear();
    decoder_.reset();
    block_.resize(kBlock);
    if (!Reopen()) return false;

    // The first reading: the byte order mark, whether it is UTF-8, and the
    // line ends (CR LF, LF or CR; neither byte is part of a character of
    // code page 932).
    Utf8Check utf8;
    std::size_t lineEnds = 0;
    bool afterCr = false;
    for (bool first = true;; first = false) {
        const std::string_view bytes = ReadBlock();
        if (first && bytes.starts_with(kUtf8Bom)) encoding_ = ListEncoding::Utf8WithBom;
        if (first && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) return Fail(texts::kUtf16List);
        utf8.Feed(bytes);
        for (const char c : bytes) {
            if (c == '\n' && !afterCr) ++lineEnds;
            if (c == '\r') ++lineEnds;
            afterCr = c == '\r';
        }
        if (bytes.size() < block_.size()) break;
    }
    if (file_.Failed()) return Fail(texts::kCannotReadList, ReasonText(file_.Error()));
    mostRows_ = lineEnds + 1;
    if (encoding_ == ListEncoding::Utf8WithBom || utf8.Valid()) {
        if (encoding_ != ListEncoding::Utf8WithBom) encoding_ = ListEncoding::Utf8;
        return Reopen();
    }

    // Not UTF-8: it must be code page 932 throughout, or no row is read.
    encoding_ = ListEncoding::Cp932;
    if (!Reopen()) return false;
    Cp932Decoder check;
    std::string text;
    for (;;) {
        const std::string_view bytes = ReadBlock();
        text.clear();
        if (!check.Decode(bytes, text)) return Fail(texts::kUnknownEncoding);
        if (bytes.size() < block_.size()) break;
    }
    if (file_.Failed()) return Fail(texts::kCannotReadList, ReasonText(file_.Error()));
    if (!check.Complete()) return Fail(texts::kUnknownEncoding);
    decoder_ = std::make_unique<Cp932Decoder>();
    return Reopen();
}

bool ListFile::Next(std::string& piece) {
    piece.clear();
    // A block may end in the first byte of a character, which gives no text
    // until the next block.
    while (piece.empty()) {
        if (Failed() || !file_.IsOpen()) return false;
        std::string_view bytes = ReadBlock();
        if (bytes.empty()) {
            if (file_.Failed()) Fail(texts::kCannotReadList, ReasonText(file_.Error()));
            file_.Close();
            return false;
        }
        if (atStart_ && encoding_ == ListEncoding::Utf8WithBom && bytes.starts_with(kUtf8Bom)) {
            bytes.remove_prefix(kUtf8Bom.size());
        }
        atStart_ = false;
        if (!decoder_) {
            piece.assign(bytes);
        } else if (!decoder_->Decode(bytes, piece)) {
            Fail(texts::kUnknownEncoding);
            return false;
        }
    }
    return true;
}

}  // namespace velmoric::batch
