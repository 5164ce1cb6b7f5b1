// Where velmoric-batch's lines go: the run's lines to standard output, why
// it cannot start or go on to standard error. The system's console is in
// console_posix.cpp or console_win32.cpp.
#pragma once

#include <string_view>

namespace velmoric::batch {

class Output {
public:
    virtual ~Output() = default;
    // A line of the run.
    virtual void Line(std::string_view text) = 0;
    // Why the run cannot start or go on, or what is wrong with the usage.
    virtual void Error(std::string_view text) = 0;
};

// Standard output and standard error. On Windows a console is written in
// UTF-16 (WriteConsoleW), whatever its code page, and a pipe or a file gets
// UTF-8 with CR LF; elsewhere both get UTF-8.
class SystemConsole final : public Output {
public:
    SystemConsole();
    ~SystemConsole() override;
    SystemConsole(const SystemConsole&) = delete;
    SystemConsole& operator=(const SystemConsole&) = delete;

    void Line(std::string_view text) override;
    void Error(std::string_view text) override;

    // Whether the console closes when the program ends: on Windows, when
    // the program is its console's only process, as when Explorer starts
    // it (a list dropped on it, a double-click). Never from a command
    // prompt or a script, and never elsewhere.
    bool ClosesWithProgram() const { return closesWithProgram_; }
    // Says that Enter closes the console, and waits for it.
    void WaitForEnter();

private:
    bool closesWithProgram_ = false;
};

}  // namespace velmoric::batch
