// Test entry point. Like the program under a window system, the tests take the
// locale from the environment, so that running them with a comma-decimal
// locale shows whether any number is read or written through the C locale.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (std::setlocale(LC_ALL, "") == nullptr) {
        const char* wanted = std::getenv("LC_ALL");
        std::fprintf(stderr, "the locale \"%s\" asked for by the environment is not available\n",
                     wanted != nullptr ? wanted : "");
        return 1;
    }
#if defined(_WIN32) && defined(__GLIBCXX__)
    // libstdc++ on Windows makes only the "C" locale by name; the C runtime
    // above has taken the user's locale from the system.
#else
    std::locale::global(std::locale(""));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
