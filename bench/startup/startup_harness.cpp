/*
 * Spawns programs as child processes and times how long each takes to show a top-level window
 * drawn whole on an Xvfb server of its own. Xvfb starts the server and learns its display number
 * through a pipe. FrameWatcher connects to that display, listens for new children of the root
 * window, puts a DAMAGE record on each, and reports the moment the matched mapped window's damage
 * covers it whole. Time settles and drains the connection before each spawn, then kills the child
 * and collects its CPU time. WorkingFolders makes an empty and a crowded folder under one
 * temporary top folder and removes the whole tree when destroyed.
 */
#include "bench/startup/startup_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "bench/support/bench_support.h"

// EnvironmentWith walks this to copy the current environment.
extern char** environ;

namespace velmoric::bench::startup {

namespace {

// The pause before each start.
constexpr auto kSettle = std::chrono::milliseconds(50);
// A start that shows nothing within this long has failed.
constexpr auto kPatience = std::chrono::seconds(30);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// The child's stdout and stderr go to /dev/null; a non-negative inputFd becomes its fd 0 and
// keepFd its fd 3, which is how Xvfb's -displayfd 3 reaches the pipe.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
            int keepFd, int inputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0) posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    // An empty folder leaves the child in the parent's working folder.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    // posix_spawnp takes non-const char pointers; the strings in argv and env outlive the call.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const std::string& var : env) vars.push_back(const_cast<char*>(var.c_str()));
    vars.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH for args[0] and returns an error number instead of setting errno,
    // hence strerror(failed).
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    // The file actions are destroyed before any throw so they are not leaked.
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    return pid;
}

// True only when the child exits normally with status 0; a death by signal or a failed waitpid
// gives false.
bool Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder) {
    const pid_t pid = Spawn(argv, env, folder);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each variable named in set is dropped from the copy and the new value appended. Example:
// DISPLAY=:0 in the environment with set {DISPLAY, ":5"} gives DISPLAY=:5 at the end. The prefix
// test includes '=', so DISPLAYX is kept.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> env;
    for (char** var = environ; *var; ++var) {
        const std::string entry = *var;
        bool replaced = false;
        for (const auto& [name, value] : set) replaced = replaced || entry.rfind(name + '=', 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : set) env.push_back(name + '=' + value);
    return env;
}

Xvfb::Xvfb() {
    int ready[2];
    // O_CLOEXEC keeps both ends out of Xvfb; only the dup2 onto fd 3 reaches it, since the
    // duplicated fd has close-on-exec cleared.
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // Xvfb writes its display number to fd 3 once it takes connections.
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                 EnvironmentWith({}), "", ready[1]);
    // The parent drops its write end so the read sees end of file if Xvfb dies without writing.
    close(ready[1]);
    std::string number;
    pollfd fd{ready[0], POLLIN, 0};
    char c = 0;
    while (poll(&fd, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) {
        // A throwing constructor runs no destructor, so the server is stopped here by hand.
        Stop();
        throw std::runtime_error("Xvfb did not start (Debian package xvfb)");
    }
    display_ = ':' + number;
}

Xvfb::~Xvfb() { Stop(); }

void Xvfb::Stop() {
    // A pid of zero or less makes a second Stop, such as the destructor's after a failed start, do
    // nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

FrameWatcher::FrameWatcher(const std::string& display, WindowMatch match)
    : display_(display), match_(std::move(match)) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns a connection object even on failure, so the error must be asked for.
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect to " + display);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) throw std::runtime_error("the X server has no DAMAGE extension");
    // Extension event codes are assigned by the server, so DamageNotify is its base code plus the
    // fixed offset.
    damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(
        connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    netWmName_ = Atom("_NET_WM_NAME");
    utf8String_ = Atom("UTF8_STRING");
    // Substructure notification on the root delivers the CreateNotify and MapNotify events that
    // WaitForFrame acts on.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
}

FrameWatcher::~FrameWatcher() { xcb_disconnect(connection_); }

std::optional<Start> FrameWatcher::Time(const std::vector<std::string>& argv,
                                        const std::vector<std::string>& env, const std::string& folder) {
    Settle();
    // Events left from earlier starts are thrown away so they cannot match this one.
    Drain();
    // The clock starts before the spawn, so process creation counts in the time.
    const Clock::time_point begin = Clock::now();
    const pid_t pid = Spawn(argv, env, folder);
    const std::optional<Clock::time_point> shown = WaitForFrame(pid, begin + kPatience);
    // The child is killed whether or not it showed; wait4 then reaps it and gives its user and
    // system CPU time.
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!shown) return std::nullopt;
    const auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return Start{Seconds(*shown - begin), cpu(usage.ru_utime) + cpu(usage.ru_stime)};
}

xcb_atom_t FrameWatcher::Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection_,
                              xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &free);
    // A failed request gives XCB_NONE.
    return reply ? reply->atom : XCB_NONE;
}

std::string FrameWatcher::Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    // The length 256 is in 32-bit units, so at most 1024 bytes of the property are read.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 256),
                               nullptr),
        &free);
    // Only 8-bit properties are read as text; anything else counts as no title.
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool FrameWatcher::IsTheProgram(xcb_window_t window) {
    // An empty title to match accepts any top-level window.
    if (match_.title.empty()) return true;
    std::string title = Property(window, netWmName_, utf8String_);
    // WM_NAME is the fallback when _NET_WM_NAME is missing or empty.
    if (title.empty()) title = Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return title == match_.title;
}

void FrameWatcher::Settle() {
    // The round trip makes the server handle every earlier request, so their events are queued
    // before Drain throws them away.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    std::this_thread::sleep_for(kSettle);
}

void FrameWatcher::Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) free(event);
}

// Every new top-level window gets a damage record at once, before it can
// be mapped; the program's mapped one is done when its damage covers it
// whole.
std::optional<Clock::time_point> FrameWatcher::WaitForFrame(pid_t pid, Clock::time_point deadline) {
    // Until the program's window maps, mapped stays XCB_NONE and every damage event is ignored.
    xcb_window_t mapped = XCB_NONE;
    std::set<xcb_window_t> watched;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (;;) {
        std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(connection_), &free);
        if (!event) {
            if (xcb_connection_has_error(connection_)) return std::nullopt;
            if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;  // ended without a window
            const auto left_ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left_ms.count() <= 0) return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            // The wait is capped at 50 ms so the child's exit and the deadline are checked often.
            poll(&fd, 1, int(std::min<long long>(left_ms.count(), 50)));
            continue;
        }
        // The high bit marks events sent by another client; masking it lets both kinds match.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            // Only direct children of the root are watched; override-redirect windows such as
            // menus are skipped unless the match allows them.
            if (created->parent == root_ && (match_.overrideRedirect || !created->override_redirect)) {
                // Damage is tracked from creation so drawing right after mapping is not missed;
                // bounding-box level reports one rectangle per change.
                xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
                xcb_flush(connection_);
                watched.insert(created->window);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->event == root_ && watched.count(map->window) &&
                (match_.overrideRedirect || !map->override_redirect) && IsTheProgram(map->window)) {
                mapped = map->window;
            }
        } else if (type == damageNotify_) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
            if (damage->drawable != mapped) continue;
            const Clock::time_point now = Clock::now();
            const xcb_rectangle_t& area = damage->area;
            // A right edge of zero means no damage yet. Example: a 400x300 window damaged at
            // (0,0,400,150) and then (0,150,400,150) unions to 0,0,400,300, and the second event
            // ends the wait.
            if (right == 0) {
                left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
            } else {
                left = std::min<int>(left, area.x), top = std::min<int>(top, area.y);
                right = std::max(right, area.x + area.width), bottom = std::max(bottom, area.y + area.height);
            }
            // geometry is the damaged drawable's own size, so the union is compared against the
            // whole window.
            if (left <= 0 && top <= 0 && right >= damage->geometry.width && bottom >= damage->geometry.height) {
                return now;
            }
        }
    }
}

WorkingFolders::WorkingFolders(const std::string& prefix) {
    top_ = MakeTemporaryFolder(prefix);
    empty_ = top_ / "empty";
    crowded_ = top_ / "crowded";
    fs::create_directories(empty_);
    MakeSubfolders(crowded_, kSubfolders);
    // The new folders' write-back would otherwise fall into the starts.
    ::sync();
}
WorkingFolders::~WorkingFolders() {
    // The error_code overload keeps the destructor from throwing.
    std::error_code ec;
    fs::remove_all(top_, ec);
}

}  // namespace velmoric::bench::startup
