"""Works the program's window with the keyboard while Orca, the screen
reader, runs, and holds what Orca says at each step to a table: what must be
heard and what must not. Orca writes each utterance to its debug log as a
"SPEECH OUTPUT" line; no voice is needed.

Starts, in this order: a window manager (xfwm4, which gives the focus back
to the window after a message box), Orca with fresh preferences and its
debug log, and the program in the working folder. Keys go to the window
through the X server (xdotool), one step at a time: each step waits for what
it must hear, then for Orca to fall quiet, before the next key.

Runs inside a D-Bus session of its own on an X display (check_orca.sh), in
a working folder on the first of two roots given as arguments, so that ↓ in
the drive list has a root to go to.

usage: hear_window.py PROGRAM ORCA_LOG FIRST_ROOT SECOND_ROOT TEMPLATE
"""

import os
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

# The subfolders made in the working folder.
SUBFOLDERS = ["2024", "Parts/Bolts", "Parts/Nuts", "図面"]

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s*(?:\{.*\})?\s*$")

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)


class OrcaLog:
    """Orca's debug log as it is written. Orca writes it with Python's
    buffering, which holds lines back unless the file is a terminal: Orca
    gets a pseudo-terminal, read here into the log file line by line."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self.lock = threading.Lock()
        self.master, self.slave = os.openpty()
        # No line end conversion, no echo.
        tty.setraw(self.slave)
        self.terminal = os.ttyname(self.slave)
        self.file = open(path, "w", encoding="utf-8")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *whole, pending = pending.split(b"\n")
            with self.lock:
                for line in whole:
                    text = line.decode("utf-8", "replace")
                    self.lines.append(text)
                    self.file.write(text + "\n")
                self.file.flush()

    def mark(self):
        with self.lock:
            return len(self.lines)

    def since(self, mark):
        with self.lock:
            return self.lines[mark:]

    def speech_since(self, mark):
        said = []
        for line in self.since(mark):
            found = SPEECH.search(line)
            if found:
                said.append(found.group(1).strip())
        return said

    def wait(self, until, seconds):
        """Waits until until() holds; gives whether it did."""
        end = time.monotonic() + seconds
        while not until():
            if time.monotonic() > end:
                return False
            time.sleep(0.1)
        return True

    def settle(self, quiet=2.0, seconds=20):
        """Waits until Orca has written nothing for quiet seconds."""
        end = time.monotonic() + seconds
        count, since = self.mark(), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.1)
            now = self.mark()
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return


def wait_for_window_manager(seconds):
    """Waits until the window manager has set up the root window's desktops."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        asked = subprocess.run(["xdotool", "get_num_desktops"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        if asked.returncode == 0 and asked.stdout.strip() not in ("", "0"):
            return True
        time.sleep(0.1)
    return False


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "150", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "150", text], check=True)


def heard_in(said, wanted):
    """Whether an utterance holds the words wanted (a string), or matches it
    (a compiled pattern)."""
    if isinstance(wanted, re.Pattern):
        return any(wanted.search(s) for s in said)
    return any(wanted in s for s in said)


def cut_short(value):
    """What Orca says of a value read without its last character."""
    return re.compile(r"(^|\s)" + re.escape(value[:-1]) + r"\s+selected")


def once_whole(value):
    """An utterance that reads value whole as its own word."""
    return re.compile(r"(^|\s)" + re.escape(value) + r"(\s|$|\.)")


class Step:
    def __init__(self, what, action, hear=(), not_hear=(), once=()):
        self.what = what
        self.action = action
        self.hear = list(hear)
        self.not_hear = list(not_hear)
        # Values to be read exactly once in the step.
        self.once = list(once)


def run_step(log, step, program):
    mark = log.mark()
    step.action()
    log.wait(lambda: all(heard_in(log.speech_since(mark), w) for w in step.hear), seconds=20)
    # What Orca says after what it must say counts too (a value read again).
    log.settle()
    said = log.speech_since(mark)
    print(f"      {step.what}: Orca says {said}", flush=True)
    for wanted in step.hear:
        shown = wanted.pattern if isinstance(wanted, re.Pattern) else wanted
        check(heard_in(said, wanted), f"{step.what}: heard {shown!r}")
    for unwanted in step.not_hear:
        shown = unwanted.pattern if isinstance(unwanted, re.Pattern) else unwanted
        check(not heard_in(said, unwanted), f"{step.what}: not heard {shown!r}")
    for value in step.once:
        count = sum(1 for s in said if once_whole(value).search(s))
        check(count == 1, f"{step.what}: {value} read once: {count} times")
    if program.poll() is not None:
        raise SystemExit(f"FAIL  {step.what}: the program ended with exit code {program.returncode}")


def table(working, first_root, second_root):
    """The steps, from the window's start with the focus on 変　換."""
    chain = [part for part in working.split("/") if part]
    tab = lambda: key("Tab")
    steps = [
        # A message box, and the focus back on 変　換 after it.
        Step("変　換 with the boxes empty", lambda: key("space"),
             hear=["Pandrel", "ファイル名を入力してください。", "OK push button"]),
        Step("OK: the next message", lambda: key("Return"),
             hear=["Pandrel", "直径を入力してください。", "OK push button"]),
        Step("OK: back on 変　換", lambda: key("Return"), hear=["変\u3000換 push button"]),
        Step("Tab to 終　了", tab, hear=["終\u3000了 push button"]),
        Step("Tab to ドライブ", tab, hear=["ドライブ", first_root]),
        # Each box, on the first Tab after the start.
        Step("first Tab to 直径 (小)", tab, hear=["直径 (小) text"]),
        Step("typing 100", lambda: type_text("100"), hear=[]),
        Step("first Tab to 出力ファイル名", tab, hear=["出力ファイル名 text"]),
        Step("typing test1", lambda: type_text("test1"), hear=[]),
        # Where the drawing goes: the current folder.
        Step("Tab to フォルダー", tab, hear=["フォルダー", working]),
        Step("first Tab to ピッチ", tab, hear=["ピッチ text"]),
        Step("typing 200", lambda: type_text("200"), hear=[]),
        Step("first Tab to 直径（大)", tab, hear=["直径（大) text"]),
        Step("typing 300", lambda: type_text("300"), hear=[]),
        Step("first Tab to 羽根長さ", tab, hear=["羽根長さ text"]),
        Step("typing 3000", lambda: type_text("3000"), hear=[]),
        Step("Tab to 変　換", tab, hear=["変\u3000換 push button"]),
        Step("Tab to 終　了 again", tab, hear=["終\u3000了 push button"]),
        Step("Tab to ドライブ again", tab, hear=["ドライブ"]),
        # A box holding a value, a second time: its value read once, whole.
        Step("Tab to 直径 (小) holding 100", tab, hear=["直径 (小) text", once_whole("100")],
             not_hear=[cut_short("100")], once=["100"]),
        Step("Tab to 出力ファイル名 holding test1", tab, hear=["出力ファイル名 text", once_whole("test1")],
             not_hear=[cut_short("test1")], once=["test1"]),
        Step("Shift+Tab back to 直径 (小)", lambda: key("shift+Tab"), hear=["直径 (小) text", once_whole("100")],
             not_hear=[cut_short("100")], once=["100"]),
        Step("Tab to 出力ファイル名 again", tab, hear=["出力ファイル名 text"]),
        Step("Tab to フォルダー again", tab, hear=["フォルダー", working]),
        # A subfolder is read by its name alone; the open chain is told
        # apart from it.
        Step("↓ to 2024", lambda: key("Down"), hear=["2024"], not_hear=["開いているフォルダー"]),
        Step("typing p", lambda: type_text("p"), hear=["Parts"], not_hear=["開いているフォルダー"]),
        # Enter opens the folder, and says so, with what it holds.
        Step("Enter on Parts", lambda: key("Return"), hear=["Parts", "開いているフォルダー", "サブフォルダー 2 個"]),
        Step("↓ to Bolts", lambda: key("Down"), hear=["Bolts"], not_hear=["開いているフォルダー"]),
        Step("↑ to Parts", lambda: key("Up"), hear=["Parts", f"階層 {len(chain) + 2}"]),
        Step(f"↑ to {chain[-1]}", lambda: key("Up"), hear=[chain[-1], "開いているフォルダー", f"階層 {len(chain) + 1}"]),
        Step("Enter on Bolts, which is empty", lambda: (key("Down", "Down"), key("Return")),
             hear=["Bolts", "サブフォルダーなし"]),
        # The drive list, closed: ↓ reads the next root.
        Step("Shift+Tab to 出力ファイル名", lambda: key("shift+Tab"), hear=["出力ファイル名 text"]),
        Step("Shift+Tab to 直径 (小)", lambda: key("shift+Tab"), hear=["直径 (小) text"]),
        Step("Shift+Tab to ドライブ", lambda: key("shift+Tab"), hear=["ドライブ"]),
        Step("↓ in the closed drive list", lambda: key("Down"), hear=[second_root]),
        Step("↑ back in the closed drive list", lambda: key("Up"), hear=[first_root]),
        # The drawing written, and the focus back on 変　換.
        Step("Shift+Tab to 終　了", lambda: key("shift+Tab"), hear=["終\u3000了 push button"]),
        Step("Shift+Tab to 変　換", lambda: key("shift+Tab"), hear=["変\u3000換 push button"]),
        Step("変　換 with the boxes filled", lambda: key("space"), hear=["変換しました", "OK push button"]),
        Step("OK: back on 変　換", lambda: key("Return"), hear=["変\u3000換 push button"]),
    ]
    return steps


def main():
    program_path, log_path, first_root, second_root, template = sys.argv[1:6]
    working = os.path.realpath(os.getcwd())
    for folder in SUBFOLDERS:
        os.makedirs(folder)
    shutil.copy(template, "PreData.txt")

    started = []
    try:
        started.append(subprocess.Popen(["xfwm4", "--compositor=off", "--sm-client-disable"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # A window mapped before the window manager manages windows is never
        # given the focus, and Orca then hears nothing of it; on a loaded
        # machine xfwm4 takes seconds to start. It is ready once it has told
        # the X server how many desktops there are.
        check(wait_for_window_manager(seconds=60), "the window manager starts")
        log = OrcaLog(log_path)
        started.append(subprocess.Popen(["orca", "--debug-file=" + log.terminal],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        check(log.wait(lambda: log.speech_since(0), seconds=120), "Orca starts and speaks")
        log.settle()
        print(f"      Orca at its start: {log.speech_since(0)}", flush=True)

        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        mark = log.mark()
        program = subprocess.Popen([program_path], env=environment)
        started.append(program)
        window = "Velmoric Ver 1.00 by Ferrowby"
        check(log.wait(lambda: heard_in(log.speech_since(mark), "変\u3000換 push button"), seconds=60),
              "the window shows with the focus on 変　換")
        log.settle()
        said = log.speech_since(mark)
        print(f"      the window shows: Orca says {said}", flush=True)
        check(heard_in(said, window), f"Orca reads the window's caption {window}")

        for step in table(working, first_root, second_root):
            run_step(log, step, program)
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
    if failures:
        print(f"{len(failures)} of the checks failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
