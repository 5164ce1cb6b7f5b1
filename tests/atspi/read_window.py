"""Reads the window of the running program through AT-SPI, from outside it,
as a screen reader does: starts PROGRAM in the working folder, waits for its
window on the accessibility bus, and checks what the bus gives of it. Each
box is named and labelled by its caption, the two lists are named ドライブ
and フォルダー, the drive list's text is the selected root, the rows read the
roots and the folders, the rows follow the folder opened, and 終　了 ends
the program.

It also listens to the events a screen reader hears while the keyboard is
used, and holds them to what Orca 43 needs in order to speak: Tab through
the window tells of each control reached with object:state-changed:focused
(detail1 1) on the control, named by its caption, before any other event of
it (Orca follows a text box's caret silently, and a focus event after that
says nothing more), typing the first letters of a subfolder's name in the
folder list tells of its row as ↓ does, and ↓ in the closed drive list tells of the new root
with object:state-changed:focused on its row of the drive list (Orca reads
that row; it passes over a combo box's name change and can read nothing
from its selection change, which asks for a selection interface that Qt 6.4
does not give).

Runs inside a D-Bus session of its own on an X display (check_atspi.sh), in
a working folder on the first of two roots given as arguments (file systems
mounted for the test), so that ↓ in the drive list has a root to go to.

usage: read_window.py PROGRAM FIRST_ROOT SECOND_ROOT
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Each caption, and the top-left corner of the box it names in the window
# (pixels at 96 dots per inch).
BOXES = {
    "直径 (小)": (280, 32),
    "直径（大)": (280, 80),
    "ピッチ": (256, 136),
    "羽根長さ": (256, 168),
    "出力ファイル名": (200, 232),
}
# The subfolders made in the working folder, and the order the folder list
# gives them in.
SUBFOLDERS = ["2024", "10", "9", "図面", os.path.join("10", "部品")]
SHOWN_SUBFOLDERS = ["9", "10", "2024", "図面"]

# The controls that Tab reaches from 変　換, in turn, by the name each reads.
TAB_ORDER = ["終\u3000了", "ドライブ", "直径 (小)", "出力ファイル名", "フォルダー", "ピッチ", "直径（大)", "羽根長さ",
             "変\u3000換"]
# Keysyms.
TAB = 0xFF09
DOWN = 0xFF54

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)


def wait_for(find, what, program, seconds=30):
    """Calls find until it gives something other than None, while the program
    runs."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except Exception:  # the bus may not answer while things start
            found = None
        if found is not None:
            return found
        if program.poll() is not None:
            raise SystemExit(f"FAIL  {what}: the program ended with exit code {program.returncode}")
        if time.monotonic() > end:
            raise SystemExit(f"FAIL  {what}: not there after {seconds} s")
        time.sleep(0.2)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def role(accessible):
    return accessible.getRole()


def selected(accessible):
    return accessible.getState().contains(pyatspi.STATE_SELECTED)


def targets(accessible, relation):
    found = []
    for r in accessible.getRelationSet():
        if r.getRelationType() == relation:
            found += [r.getTarget(i) for i in range(r.getNTargets())]
    return found


def folder_chain(path):
    """The names the folder list shows for the chain from the root to path."""
    parts = [part for part in path.split("/") if part]
    return ["/"] + parts


def window_of(program):
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app is not None and app.get_process_id() == program.pid and app.childCount:
            window = app.getChildAtIndex(0)
            # Whole once every control is there.
            if window.childCount == 14:
                return window
    return None


def only(accessibles, what):
    check(len(accessibles) == 1, f"{what}: one, found {len(accessibles)}")
    if len(accessibles) != 1:
        raise SystemExit(1)
    return accessibles[0]


def check_boxes(window):
    boxes = [a for a in children(window) if role(a) == pyatspi.ROLE_TEXT]
    found = {}
    for box in boxes:
        extents = box.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        labels = [label.name for label in targets(box, pyatspi.RELATION_LABELLED_BY)]
        found[box.name] = ((extents.x, extents.y), labels)
    check(sorted(found) == sorted(BOXES), f"the boxes are named {sorted(BOXES)}: {sorted(found)}")
    for caption, corner in BOXES.items():
        place, labels = found.get(caption, (None, []))
        check(place == corner, f"the box named {caption} is the one at {corner}: {place}")
        check(labels == [caption], f"the box named {caption} is labelled by its caption: {labels}")
    for label in (a for a in children(window) if role(a) == pyatspi.ROLE_LABEL):
        named = [box.name for box in targets(label, pyatspi.RELATION_LABEL_FOR)]
        check(named == [label.name], f"the label {label.name} labels its box: {named}")


def check_drive_list(window, working):
    drives = only([a for a in children(window) if role(a) == pyatspi.ROLE_COMBO_BOX], "drive list")
    check(drives.name == "ドライブ", f"the drive list is named ドライブ: {drives.name!r}")
    popup = only(children(drives), "list of the drive list")
    check(role(popup) == pyatspi.ROLE_LIST, f"the drive list holds a list: {popup.getRoleName()}")
    check(popup.parent.name == "ドライブ", "the drive list's list has the drive list as its parent")
    rows = children(popup)
    names = [row.name for row in rows]
    # Roots come and go (other tests mount file systems); each is a path.
    check(bool(names) and all(os.path.isabs(name) for name in names), f"the drive rows read roots: {names}")
    chosen = [row.name for row in rows if selected(row)]
    check(len(chosen) == 1 and (working == chosen[0] or working.startswith(chosen[0].rstrip("/") + "/")),
          f"the selected drive row holds the working folder {working}: {chosen}")
    # A screen reader reads a combo box's value from its text.
    value = drives.queryText().getText(0, -1)
    check(chosen == [value], f"the drive list's text is the selected root: {value!r}")


def folder_list_of(window):
    return only([a for a in children(window) if role(a) == pyatspi.ROLE_LIST], "folder list")


def check_folder_rows(folders, expected, current, when):
    rows = children(folders)
    names = [row.name for row in rows]
    check(names == expected, f"{when}, the folder rows read {expected}: {names}")
    chosen = [row.name for row in rows if selected(row)]
    check(chosen == [current], f"{when}, the selected folder row is {current}: {chosen}")


def open_row(folders, name):
    """Double-clicks the folder row that reads name."""
    row = next(row for row in children(folders) if row.name == name)
    extents = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2, extents.y + extents.height // 2,
                                        pyatspi.MOUSE_B1D)


def press(window, caption):
    button = only([a for a in children(window) if role(a) == pyatspi.ROLE_PUSH_BUTTON and a.name == caption],
                  f"button {caption}")
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, f"{caption} can be pressed: {names}")
    action.doAction(names.index("Press"))


class EventLog:
    """Records the events that tell a screen reader where the user is, in the
    order in which they come."""

    TYPES = ["object:state-changed:focused", "object:text-caret-moved", "object:text-selection-changed",
             "object:selection-changed", "object:property-change:accessible-name", "object:state-changed:selected"]

    def __init__(self):
        self.events = []
        for event_type in self.TYPES:
            pyatspi.Registry.registerEventListener(self._record, event_type)

    def _record(self, event):
        try:
            source = event.source
            record = (event.type, event.detail1, source.getRole(), source.name, source)
        except Exception:  # a source gone meanwhile
            return
        self.events.append(record)

    def pump(self, until, seconds=10):
        """Dispatches events until until(events) holds or seconds pass; gives
        whether it held."""
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while not until(self.events):
            if time.monotonic() > end:
                return False
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)
        return True

    def take(self):
        """The events so far, and forgets them."""
        taken, self.events = self.events, []
        return taken


def focused_on(events, name, role=None):
    return [e for e in events if e[0] == "object:state-changed:focused" and e[1] == 1 and e[3] == name
            and (role is None or e[2] == role)]


def press_key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def focus_convert(window, log):
    """Puts the focus on 変　換, where the window starts with it."""
    convert = only([a for a in children(window) if role(a) == pyatspi.ROLE_PUSH_BUTTON and a.name == TAB_ORDER[-1]],
                   f"button {TAB_ORDER[-1]}")
    if not convert.getState().contains(pyatspi.STATE_FOCUSED):
        action = convert.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("SetFocus"))
        check(log.pump(lambda events: focused_on(events, TAB_ORDER[-1])), f"the focus is on {TAB_ORDER[-1]}")
    log.pump(lambda events: False, seconds=0.3)
    log.take()


def check_typing_highlights_a_subfolder(window, log, folders, current):
    """From 変　換, Tabs to the folder list and types 2: the row 2024 is
    highlighted and told of, and the folder stays as it was."""
    focus_convert(window, log)
    for _ in range(TAB_ORDER.index("フォルダー") + 1):
        press_key(TAB)
    check(log.pump(lambda events: focused_on(events, "フォルダー")), "Tab to フォルダー")
    log.take()
    press_key(ord("2"))
    heard = log.pump(lambda events: focused_on(events, "2024", pyatspi.ROLE_LIST_ITEM))
    events = log.take()
    check(heard, f"typing 2 in the folder list: object:state-changed:focused on the row 2024: "
                 f"{[(e[0], e[1], e[3]) for e in events]}")
    if heard:
        row = focused_on(events, "2024", pyatspi.ROLE_LIST_ITEM)[0][4]
        check(row.parent.name == "フォルダー", "the row read is one of the folder list's")
    rows = children(folders)
    check([row.name for row in rows if selected(row)] == ["2024"], "typing 2 highlights 2024")
    check([row.name for row in rows][len(current) - 1] == current[-1] and len(rows) == len(current + SHOWN_SUBFOLDERS),
          "typing 2 opens nothing")


def check_tab_announces_each_control(window, log):
    """Tabs once round the window from 変　換."""
    # The window takes the keys once it has been clicked; a label does
    # nothing when clicked.
    label = next(a for a in children(window) if role(a) == pyatspi.ROLE_LABEL)
    extents = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(extents.x + 2, extents.y + 2, pyatspi.MOUSE_B1C)
    # The round starts from 変　換, as the window does.
    focus_convert(window, log)
    for name in TAB_ORDER:
        press_key(TAB)
        heard = log.pump(lambda events: focused_on(events, name))
        events = log.take()
        # Let whatever the control says after its focus come in too.
        log.pump(lambda more: False, seconds=0.3)
        events += log.take()
        check(heard, f"Tab to {name}: object:state-changed:focused with detail1 1 on {name}: "
                     f"{[(e[0], e[1], e[3]) for e in events]}")
        if not heard:
            continue
        own = [e for e in events if e[3] == name]
        first = own[0]
        check(first[0] == "object:state-changed:focused" and first[1] == 1,
              f"Tab to {name}: its focus comes before any other event of it: {[(e[0], e[1]) for e in own]}")
        if first[2] == pyatspi.ROLE_TEXT:
            labels = [label.name for label in targets(first[4], pyatspi.RELATION_LABELLED_BY)]
            check(labels == [name], f"Tab to {name}: the box is labelled by its caption: {labels}")


def check_drive_change_is_read(window, log, first_root, second_root):
    """From ドライブ, two Tabs on from 変　換, chooses the next root with ↓
    while the list stays closed."""
    drives = only([a for a in children(window) if role(a) == pyatspi.ROLE_COMBO_BOX], "drive list")
    check(drives.queryText().getText(0, -1) == first_root, f"the drive list starts on {first_root}")
    focus_convert(window, log)
    press_key(TAB)
    press_key(TAB)
    check(log.pump(lambda events: focused_on(events, "ドライブ")), "Tab to ドライブ from 変　換")
    log.take()
    press_key(DOWN)
    heard = log.pump(lambda events: focused_on(events, second_root, pyatspi.ROLE_LIST_ITEM))
    events = log.take()
    check(heard, f"↓ in the closed drive list: object:state-changed:focused on the row {second_root}: "
                 f"{[(e[0], e[1], e[3]) for e in events]}")
    if heard:
        row = focused_on(events, second_root, pyatspi.ROLE_LIST_ITEM)[0][4]
        check(row.parent.parent.name == "ドライブ", "the row read is one of the drive list's")
    check(drives.queryText().getText(0, -1) == second_root, "the drive list's text is the new root")
    popup = children(drives)[0]
    check(not popup.getState().contains(pyatspi.STATE_SHOWING), "the drive list stayed closed")


def main():
    program_path, first_root, second_root = sys.argv[1:4]
    working = os.path.realpath(os.getcwd())
    for folder in SUBFOLDERS:
        os.makedirs(folder)

    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = EventLog()
    program = subprocess.Popen([program_path], env=environment)
    try:
        window = wait_for(lambda: window_of(program), "the window on the accessibility bus", program)
        check(window.name == "Velmoric Ver 1.00 by Ferrowby", f"the window reads its caption: {window.name!r}")
        check_boxes(window)
        check_drive_list(window, working)

        folders = folder_list_of(window)
        check(folders.name == "フォルダー", f"the folder list is named フォルダー: {folders.name!r}")
        chain = folder_chain(working)
        # The subfolders come in once read, after the window shows.
        wait_for(lambda: True if len(children(folders)) == len(chain + SHOWN_SUBFOLDERS) else None,
                 "the rows of the working folder", program)
        check_folder_rows(folders, chain + SHOWN_SUBFOLDERS, chain[-1], "in the working folder")

        check_tab_announces_each_control(window, log)
        check_typing_highlights_a_subfolder(window, log, folders, chain)

        open_row(folders, "10")
        opened = chain + ["10"]
        wait_for(lambda: True if [row.name for row in children(folders)][-2:] == ["10", "部品"] else None,
                 "the rows of the folder 10", program)
        check_folder_rows(folders, opened + ["部品"], "10", "once 10 is opened")

        check_drive_change_is_read(window, log, first_root, second_root)

        press(window, "終\u3000了")
        code = program.wait(timeout=30)
        check(code == 0, f"終　了 ends the program: exit code {code}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    if failures:
        print(f"{len(failures)} of the checks failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
