// The copy of the template's opening lines into a drawing.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/file.h"

namespace velmoric {

// Copies template bytes to a sink, line by line. A line ends at CR LF, at a
// CR alone or at a LF alone, and is written followed by CR LF, so a template
// whose lines end in LF gives the same drawing as one whose lines end in
// CR LF. Copying ends after the first line that is exactly "ENTITIES". Lines
// are never held whole, so a template of any size streams through.
class TemplateCopier {
public:
    explicit TemplateCopier(ByteSink& out) : out_(out) {}

    // Feeds the next block of the template. Returns false once the ENTITIES
    // line has been copied: nothing more is to be fed.
    bool Feed(std::string_view block);
    // The template has ended: finishes an unterminated last line.
    void Finish();

private:
    // Copies the lines from block[from] on, one by one.
    void CopyLines(std::string_view block, std::size_t from);
    static bool PassesUnchanged(std::string_view lines);
    void TakeLineBytes(std::string_view bytes);
    // Whether the current line would be ENTITIES if it ended after more.
    bool EndsAsEntities(std::string_view more) const;

    ByteSink& out_;
    char head_[8] = {};
    std::size_t lineLength_ = 0;
    bool skipLineFeed_ = false;
    bool done_ = false;
};

}  // namespace velmoric
