// The console's rules that need no console: how a character that must not
// reach a terminal is shown, and when the run waits for Enter.
#include <string>

#include <gtest/gtest.h>

#include "batch/console.h"

namespace velmoric::batch {
namespace {

TEST(VisibleTest, ControlCharactersByTheirCodePointsOthersAsTheyAre) {
    EXPECT_EQ(Visible(std::string("a\0b", 3)), "a<U+0000>b");
    EXPECT_EQ(Visible("\t\n\r\x1b\x7f"), "<U+0009><U+000A><U+000D><U+001B><U+007F>");
    EXPECT_EQ(Visible("a\nb\tc", "\n"), "a\nb<U+0009>c");
    // C1 controls in UTF-8; the characters around them, Japanese among
    // them, as they are.
    EXPECT_EQ(Visible("羽根\xC2\x9B" "2J\xC2\x85"), "羽根<U+009B>2J<U+0085>");
    EXPECT_EQ(Visible("\xC2\xA0直径"), "\xC2\xA0直径");
    // With blanks too, as a cell is quoted in a message: what shows as
    // nothing or as a plain space; the ideographic space is seen.
    EXPECT_EQ(Visible("3000\xC2\xA0\xE2\x80\x8B　\x1b", {}, true), "3000<U+00A0><U+200B>　<U+001B>");
    // A byte of no character stays as it is.
    EXPECT_EQ(Visible("a\xFF" "b"), "a\xFF" "b");
}

// The run waits for Enter only where a person sees its console: Explorer
// started it on a console of its own, and neither standard input nor
// output is redirected. A program that gives it a console of its own
// (Task Scheduler, a service, a robot) gets no wait.
TEST(WaitsForEnterTest, OnlyWhereExplorerStartedItOnAConsoleOfItsOwn) {
    const struct {
        const char* what;
        ConsoleStart start;
        bool waits;
    } cases[] = {
        {"a double-click, a list dropped on it, a shortcut", {true, true, true, "explorer.exe"}, true},
        {"Explorer's name in another case", {true, true, true, "EXPLORER.EXE"}, true},
        {"a command prompt shares its console", {false, true, true, "cmd.exe"}, false},
        {"Task Scheduler", {true, true, true, "svchost.exe"}, false},
        {"a robot of RPA or a script host", {true, true, true, "UiPath.Executor.exe"}, false},
        {"a parent that has ended", {true, true, true, ""}, false},
        {"Explorer, input redirected", {true, false, true, "explorer.exe"}, false},
        {"Explorer, output redirected", {true, true, false, "explorer.exe"}, false},
        {"a program named like it", {true, true, true, "myexplorer.exe"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WaitsForEnter(c.start), c.waits);
    }
}

}  // namespace
}  // namespace velmoric::batch
