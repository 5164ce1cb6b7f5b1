// The template's lines into the drawing: every line end becomes CR LF, and
// the copy stops after the first line that is exactly ENTITIES. Blocks of
// ordinary CR LF lines pass through whole.
#include "core/template_copy.h"

#include <algorithm>
#include <cstring>

#include "core/template_scan.h"

namespace velmoric {

namespace {

constexpr std::string_view kEndOfLine = "\r\n";
constexpr std::string_view kEntitiesLine = "ENTITIES";

// The first c in block from `from` on, or the block's size.
std::size_t Find(std::string_view block, char c, std::size_t from) {
    const void* found = std::memchr(block.data() + from, c, block.size() - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - block.data())
                            : block.size();
}

}  // namespace

void TemplateCopier::TakeLineBytes(std::string_view bytes) {
    if (lineLength_ < sizeof head_) {
        const std::size_t n = std::min(sizeof head_ - lineLength_, bytes.size());
        std::memcpy(head_ + lineLength_, bytes.data(), n);
    }
    lineLength_ += bytes.size();
}

bool TemplateCopier::EndsAsEntities(std::string_view more) const {
    if (lineLength_ + more.size() != kEntitiesLine.size()) return false;
    return std::memcmp(head_, kEntitiesLine.data(), lineLength_) == 0 &&
           std::memcmp(more.data(), kEntitiesLine.data() + lineLength_, more.size()) == 0;
}

void TemplateCopier::CopyLines(std::string_view block, std::size_t from) {
    const std::size_t n = block.size();
    // Bytes from spanStart on are still to be written; a span is written
    // through unchanged wherever the template already ends its lines in CR LF.
    std::size_t spanStart = from;
    std::size_t i = from;
    // The next CR and the next LF from i on (n where there is none), each
    // looked for again only once passed, so that a block is searched once.
    std::size_t nextCr = Find(block, '\r', i);
    std::size_t nextLf = Find(block, '\n', i);
    while (i < n) {
        if (nextCr < i) nextCr = Find(block, '\r', i);
        if (nextLf < i) nextLf = Find(block, '\n', i);
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == n) {
            TakeLineBytes(block.substr(i));
            i = n;
            break;
        }
        const bool entities = EndsAsEntities(block.substr(i, end - i));
        lineLength_ = 0;
        std::size_t next = end + 1;
        if (block[end] == '\n') {
            // A LF alone (one after a CR was taken with it): CR LF instead.
            out_.Write(block.substr(spanStart, end - spanStart));
            out_.Write(kEndOfLine);
            spanStart = next;
        } else if (next < n && block[next] == '\n') {
            ++next;
        } else {
            out_.Write(block.substr(spanStart, next - spanStart));
            out_.Write("\n");
            spanStart = next;
            skipLineFeed_ = next == n;
        }
        i = next;
        if (entities) {
            done_ = true;
            break;
        }
    }
    out_.Write(block.substr(spanStart, i - spanStart));
}

// Whether a run of whole lines, following a CR LF, can be written exactly as
// it stands: every CR but a final one is followed by LF, every LF follows a
// CR, and no line in it can be "ENTITIES". It may say no for a run that would
// pass (the run is then copied line by line), but never yes for one that
// would not.
bool TemplateCopier::PassesUnchanged(std::string_view lines) {
    const char* p = lines.data();
    const std::size_t n = lines.size();
    if (n == 0) return true;
    if (p[0] == '\n') return false;  // the LF of the CR LF before it is taken
    const detail::WideScan scan = detail::ScanWide(p, n);
    if (scan.suspect) return false;
    std::size_t i = scan.done;
    if (lines.substr(i).find(kEntitiesLine) != std::string_view::npos) return false;
    for (; i < n; ++i) {
        if (p[i] == '\r' && i + 1 < n && p[i + 1] != '\n') return false;
        if (p[i] == '\n' && p[i - 1] != '\r') return false;
    }
    return true;
}

bool TemplateCopier::Feed(std::string_view block) {
    if (done_) return false;
    std::size_t i = 0;
    if (skipLineFeed_ && !block.empty()) {
        // The CR that ended the last block's final line took its LF with it.
        skipLineFeed_ = false;
        if (block[0] == '\n') i = 1;
    }
    const std::size_t n = block.size();
    if (i == n) return true;

    // Most templates end every line with CR LF and have one ENTITIES line:
    // a block of such lines is written as it stands, in one piece. The line
    // carried over from the last block must not end as ENTITIES here, nor
    // at a LF alone.
    const std::size_t firstCr = Find(block, '\r', i);
    if (std::memchr(block.data() + i, '\n', firstCr - i) != nullptr) {
        CopyLines(block, i);
        return !done_;
    }
    if (firstCr == n) {
        TakeLineBytes(block.substr(i));
        out_.Write(block.substr(i));
        return true;
    }
    const bool crLf = firstCr + 1 == n || block[firstCr + 1] == '\n';
    const std::size_t afterFirst = std::min(firstCr + 2, n);
    if (!crLf || EndsAsEntities(block.substr(i, firstCr - i)) || !PassesUnchanged(block.substr(afterFirst))) {
        CopyLines(block, i);
        return !done_;
    }
    out_.Write(block.substr(i));
    lineLength_ = 0;
    if (block.back() == '\r') {
        out_.Write("\n");
        skipLineFeed_ = true;
        return true;
    }
    // Every CR but a final one is followed by LF here, and every LF follows a CR.
    TakeLineBytes(block.substr(block.rfind('\r') + 2));
    return true;
}

void TemplateCopier::Finish() {
    if (done_) return;
    done_ = true;
    if (lineLength_ > 0) out_.Write(kEndOfLine);  // the last line had no terminator
}

}  // namespace velmoric
