#include <cstdio>

#include "console.h"

namespace velmoric::batch {

namespace {

void WriteLine(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

}  // namespace

SystemConsole::SystemConsole() = default;

SystemConsole::~SystemConsole() { std::fflush(stdout); }

void SystemConsole::Line(std::string_view text) { WriteLine(stdout, text); }

void SystemConsole::Error(std::string_view text) {
    // After every line before it, when both go to one terminal or file.
    std::fflush(stdout);
    WriteLine(stderr, text);
}

void SystemConsole::WaitForEnter() {}

}  // namespace velmoric::batch
