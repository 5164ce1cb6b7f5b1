#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/template_scan.h"

namespace velmoric::detail {
namespace {

// What a scan that covered positions 0 to done - 1 must have seen: a CR
// there without a LF after it, a LF after one of them without a CR before
// it, or the start of a possible ENTITIES line.
bool Suspect(std::string_view text, std::size_t done) {
    for (std::size_t i = 0; i < done; ++i) {
        if (text[i] == '\r' && text[i + 1] != '\n') return true;
        if (text[i] != '\r' && text[i + 1] == '\n') return true;
        if (text[i] == 'E' && text[i + 7] == 'S' && text[i + 8] == '\r') return true;
    }
    return false;
}

struct Scanner {
    const char* name;
    WideScan (*scan)(const char*, std::size_t);
};

std::vector<Scanner> Scanners() {
    std::vector<Scanner> scanners = {{"widest", ScanWide}};
#if VELMORIC_SCAN_SSE2
    scanners.push_back({"sse2", ScanSse2});
#endif
#if VELMORIC_SCAN_AVX2
    if (HasAvx2()) scanners.push_back({"avx2", ScanAvx2});
#endif
    return scanners;
}

// Every way of scanning, on texts made of the bytes that matter, sees exactly
// what the plain loop sees over the stretch it covers, and leaves the caller
// no more than a short tail.
TEST(TemplateScan, SeesWhatThePlainLoopSees) {
    std::mt19937 random(2024);
    const char alphabet[] = {'\r', '\n', 'E', 'S', 'x', '\r', '\n', 'N'};
    for (const Scanner& scanner : Scanners()) {
        SCOPED_TRACE(scanner.name);
        for (int round = 0; round < 2000; ++round) {
            std::string text(random() % 300, 'x');
            const int marks = static_cast<int>(random() % 4);
            for (char& c : text) {
                if (static_cast<int>(random() % 16) < marks) c = alphabet[random() % sizeof alphabet];
            }
            const WideScan scan = scanner.scan(text.data(), text.size());
            ASSERT_LE(scan.done, text.size()) << "round " << round;
            EXPECT_LT(text.size() - std::min(scan.done, text.size()), 41u) << "round " << round;
            ASSERT_EQ(scan.suspect, Suspect(text, scan.done)) << "round " << round;
        }
    }
}

TEST(TemplateScan, FindsALoneCrALoneLfOrEntitiesAtEveryOffset) {
    for (const Scanner& scanner : Scanners()) {
        SCOPED_TRACE(scanner.name);
        std::string clean;
        while (clean.size() < 200) clean += "ab\r\n";
        EXPECT_FALSE(scanner.scan(clean.data(), clean.size()).suspect);
        for (std::size_t at = 0; at + 12 < clean.size(); ++at) {
            SCOPED_TRACE(testing::Message() << "at " << at);
            std::string lone = clean;
            lone[at] = '\r';
            lone[at + 1] = 'x';
            const WideScan loneScan = scanner.scan(lone.data(), lone.size());
            EXPECT_EQ(loneScan.suspect, at < loneScan.done);

            // A LF at at + 1 with no CR before it (nor a CR left alone
            // just before that).
            std::string loneLf = clean;
            if (at > 0 && loneLf[at - 1] == '\r') loneLf[at - 1] = 'x';
            loneLf[at] = 'x';
            loneLf[at + 1] = '\n';
            const WideScan loneLfScan = scanner.scan(loneLf.data(), loneLf.size());
            EXPECT_EQ(loneLfScan.suspect, at < loneLfScan.done);

            std::string entities = clean;
            entities.replace(at, 9, "ENTITIES\r");
            entities[at + 9] = '\n';
            const WideScan entitiesScan = scanner.scan(entities.data(), entities.size());
            EXPECT_EQ(entitiesScan.suspect, at < entitiesScan.done);
        }
    }
}

}  // namespace
}  // namespace velmoric::detail
