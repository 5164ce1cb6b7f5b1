#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "batch/batch_texts.h"
#include "batch/console.h"
#include "core/user_texts.h"

namespace velmoric::batch {

namespace {

// The signal that asked the run to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void AskToStop(int signal) { stopSignal = signal; }

// Writes all the bytes, or returns false with errno set.
bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// Ctrl+C, Ctrl+\, SIGTERM and the terminal's closing (SIGHUP) ask the run to
// stop; one that the program was started
// ignoring (a job in the background of a script) stays ignored.
void CatchStop(int signal) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction ask {};
    ask.sa_handler = AskToStop;
    sigemptyset(&ask.sa_mask);
    ask.sa_flags = SA_RESTART;
    sigaction(signal, &ask, nullptr);
}

}  // namespace

SystemConsole::SystemConsole() {
    // A pipe closed early fails the write (EPIPE) in place of ending the
    // program unheard.
    std::signal(SIGPIPE, SIG_IGN);
    CatchStop(SIGINT);
    CatchStop(SIGTERM);
    CatchStop(SIGHUP);
    CatchStop(SIGQUIT);
}

SystemConsole::~SystemConsole() = default;

void SystemConsole::Line(std::string_view text) {
    if (failed_) return;
    std::string line = Visible(text, "\n");
    line += '\n';
    if (!WriteAll(STDOUT_FILENO, line)) OutputFailed(static_cast<unsigned long>(errno));
}

void SystemConsole::Error(std::string_view text) {
    std::string line = Visible(text, "\n");
    line += '\n';
    // Nothing is left to say it on.
    static_cast<void>(WriteAll(STDERR_FILENO, line));
}

void SystemConsole::OutputFailed(unsigned long error) {
    failed_ = true;
    Error(texts::OutputLost(error == EPIPE ? std::string(texts::kOutputClosed) : ReasonForSystemError(error)));
}

bool SystemConsole::StopAsked() const { return stopSignal != 0; }

void SystemConsole::WaitForEnter() {}

void SystemConsole::Finished() {
    const int signal = stopSignal;
    if (signal == 0) return;
    // Ctrl+\ ends the run as Ctrl+C does: by its signal, but without the
    // core file that its default action writes.
    if (signal == SIGQUIT) {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace velmoric::batch
