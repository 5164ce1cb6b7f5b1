// The wide scans of template_scan.h, for SSE2 and AVX2.
#include "core/template_scan.h"

#if VELMORIC_SCAN_SSE2 || VELMORIC_SCAN_AVX2
#include <immintrin.h>
#endif

namespace velmoric::detail {

#if VELMORIC_SCAN_SSE2
// The loop stops while 24 bytes remain from i, because the load at i + 8 reads through byte i +
// 23. For n = 40 it scans at i = 0 and 16 and returns done 32, leaving bytes 32 to 39 to the
// caller.
WideScan ScanSse2(const char* p, std::size_t n) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i e = _mm_set1_epi8('E');
    const __m128i s = _mm_set1_epi8('S');
    __m128i suspect = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 24 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i seventh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 7));
        const __m128i eighth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        // A CR without its LF, or a LF without its CR: one but not the other.
        const __m128i alone = _mm_xor_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(next, lf));
        // An E with an S seven bytes on and a CR eight on marks where "ENTITIES" CR could start;
        // whether the E begins a line is not checked, so a false match only sends the caller the
        // slow way.
        const __m128i entities = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(here, e), _mm_cmpeq_epi8(seventh, s)),
                                               _mm_cmpeq_epi8(eighth, cr));
        // Lanes are only ORed together, so the result tells whether a suspect byte lies somewhere
        // in the scanned range, not where it is.
        suspect = _mm_or_si128(suspect, _mm_or_si128(alone, entities));
    }
    return {i, _mm_movemask_epi8(suspect) != 0};
}
#endif

#if VELMORIC_SCAN_AVX2
// The target attribute lets this use AVX2 in a build made without it, and ScanWide calls it only
// once HasAvx2 holds. It is the same test as ScanSse2 at 32 bytes a step, so it stops while 40
// bytes remain.
__attribute__((target("avx2"))) WideScan ScanAvx2(const char* p, std::size_t n) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i e = _mm256_set1_epi8('E');
    const __m256i s = _mm256_set1_epi8('S');
    __m256i suspect = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 40 <= n; i += 32) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        const __m256i seventh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 7));
        const __m256i eighth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 8));
        // A CR without its LF, or a LF without its CR: one but not the other.
        const __m256i alone = _mm256_xor_si256(_mm256_cmpeq_epi8(here, cr), _mm256_cmpeq_epi8(next, lf));
        const __m256i entities = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(here, e), _mm256_cmpeq_epi8(seventh, s)), _mm256_cmpeq_epi8(eighth, cr));
        suspect = _mm256_or_si256(suspect, _mm256_or_si256(alone, entities));
    }
    return {i, _mm256_movemask_epi8(suspect) != 0};
}
#endif

bool HasAvx2() {
#if VELMORIC_SCAN_AVX2
    // The processor is asked once; the static keeps the answer for every later call.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

WideScan ScanWide([[maybe_unused]] const char* p, [[maybe_unused]] std::size_t n) {
#if VELMORIC_SCAN_AVX2
    if (HasAvx2()) return ScanAvx2(p, n);
#endif
#if VELMORIC_SCAN_SSE2
    return ScanSse2(p, n);
#else
    // With no wide scan built, done is 0 and suspect is false, so the caller looks at every byte
    // itself.
    return {};
#endif
}

}  // namespace velmoric::detail
