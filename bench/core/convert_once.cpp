// Converts once with the given template and prints the peak resident memory
// of the process in KiB: the template is streamed, so the figure must not
// grow with the template's size.
#include <sys/resource.h>

#include <cstdio>

#include "core/blank.h"
#include "core/dxf_writer.h"
#include "core/user_texts.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE DRAWING\n", argv[0]);
        return 2;
    }
    const velmoric::PlumeInputs in{100, 300, 200, 3000};
    velmoric::InputFile templateFile;
    if (!templateFile.Open(argv[1])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], ReasonText(templateFile.Error()).c_str());
        return 1;
    }
    const auto result = velmoric::WriteDrawingFile(templateFile, argv[2], in, velmoric::ComputeBlankDrawing(in).value());
    if (result.status != velmoric::DrawingResult::Status::Written) {
        std::fprintf(stderr, "%s: %s\n", argv[2], ReasonText(result.error).c_str());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}
