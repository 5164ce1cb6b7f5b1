// The fast look over a run of template lines that lets the copier write
// ordinary lines as they stand. Kept apart so that each way of scanning can
// be tested on its own.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#define VELMORIC_SCAN_SSE2 1
#else
#define VELMORIC_SCAN_SSE2 0
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define VELMORIC_SCAN_AVX2 1
#else
#define VELMORIC_SCAN_AVX2 0
#endif

namespace velmoric::detail {

// From the start of a run up to done, many bytes at a time: whether there is
// a CR whose next byte is not LF, a LF whose byte before is not CR (a LF at
// positions 1 to done; the one at 0 is the caller's), or the start of a
// possible "ENTITIES" line (an "E", an "S" 7 bytes on, then a CR). It may see
// such a start where the line is something else; it never misses one. The
// bytes from done on are left to the caller.
struct WideScan {
    std::size_t done = 0;
    bool suspect = false;
};

// The widest scan this processor has.
WideScan ScanWide(const char* p, std::size_t n);

#if VELMORIC_SCAN_SSE2
WideScan ScanSse2(const char* p, std::size_t n);
#endif
#if VELMORIC_SCAN_AVX2
bool HasAvx2();
WideScan ScanAvx2(const char* p, std::size_t n);
#endif

}  // namespace velmoric::detail
