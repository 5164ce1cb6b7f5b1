// Where velmoric-batch's lines go: the run's lines to standard output, why
// it cannot start or go on to standard error; and whether its user asked it
// to stop. The system's console is in console_posix.cpp or
// console_win32.cpp.
#pragma once

#include <string>
#include <string_view>

#include "core/visible.h"

namespace velmoric::batch {

class Output {
public:
    virtual ~Output() = default;
    // A line of the run, written out whole before the call returns.
    virtual void Line(std::string_view text) = 0;
    // Why the run cannot start or go on, or what is wrong with the usage.
    virtual void Error(std::string_view text) = 0;
    // Whether a line of the run could not be written (a pipe closed early,
    // a full disk). The run draws on and ends with a failing status.
    virtual bool Failed() const { return false; }
    // Whether the user asked the run to stop (Ctrl+C, SIGTERM, the console
    // closed): the row being drawn is finished, no other is begun.
    virtual bool StopAsked() const { return false; }
};

// Visible (core/visible.h) shows what must not reach the console unseen.
using velmoric::Visible;

// How the program was started, as far as it tells whether a person sees its
// console (Windows).
struct ConsoleStart {
    bool aloneOnConsole = false;  // its console is its own and closes with it
    bool inputIsConsole = false;  // standard input is that console
    bool outputIsConsole = false; // standard output is that console
    std::string parentName;       // the file name of the program that started it
};

// Whether the run waits for Enter before its console closes: only where
// Explorer started it (a double-click, a list dropped on it, a shortcut),
// which opens a console for it that closes with it, and only where both
// standard input and output are that console. A program that starts it
// with a console of its own (Task Scheduler, a service, a robot of RPA, a
// script) gets no wait: nobody may be there to press Enter.
bool WaitsForEnter(const ConsoleStart& start);

// Standard output and standard error. On Windows a console is written in
// UTF-16 (WriteConsoleW), whatever its code page, and a pipe or a file gets
// UTF-8 with CR LF; elsewhere both get UTF-8. Each line goes out in one
// write as it is given: nothing is held back. A write that fails is said
// once on standard error; standard output is not written again.
//
// From its making to its end, Ctrl+C, Ctrl+\, SIGTERM and SIGHUP (a closed
// terminal; on Windows Ctrl+C, Ctrl+Break, closing the console, logging off
// and shutting down) only ask the run to stop, and a closed
// pipe is a failed write, not the end of the program.
class SystemConsole final : public Output {
public:
    SystemConsole();
    ~SystemConsole() override;
    SystemConsole(const SystemConsole&) = delete;
    SystemConsole& operator=(const SystemConsole&) = delete;

    void Line(std::string_view text) override;
    void Error(std::string_view text) override;
    bool Failed() const override { return failed_; }
    bool StopAsked() const override;

    // Whether the run waits for Enter at its end (WaitsForEnter): on
    // Windows when Explorer started it, never elsewhere.
    bool WaitsAtEnd() const { return waitsAtEnd_; }
    // Says that Enter closes the console, and waits for it. Not when the
    // console is being closed.
    void WaitForEnter();
    // The run has written all it writes. A run stopped by a signal ends by
    // that signal (POSIX), as a shell and a script that started it expect;
    // a console being closed may close now (Windows).
    void Finished();

private:
    // Says once, on standard error, that standard output failed.
    void OutputFailed(unsigned long error);

    bool waitsAtEnd_ = false;
    bool failed_ = false;
};

}  // namespace velmoric::batch
