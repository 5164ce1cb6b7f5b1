// Fuzzes the template copy against the line rule done the plain way. The
// first byte chooses how the template is cut into blocks, so that block
// boundaries fall everywhere.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/dxf_writer.h"
#include "tests/reference/reference_copy.h"
#include "core/template_copy.h"

namespace {

class StringSink final : public velmoric::ByteSink {
public:
    void Write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t blockSize = 1 + data[0] % 64;
    const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);

    StringSink sink;
    velmoric::TemplateCopier copier(sink);
    bool copying = true;
    for (std::size_t at = 0; copying && at < in.size(); at += blockSize) {
        copying = copier.Feed(in.substr(at, blockSize));
    }
    if (copying) copier.Finish();

    if (sink.text != velmoric::fixtures::ReferenceCopy(in)) std::abort();
    return 0;
}
