"""Reads the window of the running program through AT-SPI, from outside it,
as a screen reader does: starts PROGRAM in the working folder, waits for its
window on the accessibility bus, and checks what the bus gives of it. Each
box is named and labelled by its caption, the two lists are named ドライブ
and フォルダー, the drive list's text is the selected root, the rows read the
roots and the folders, the rows follow the folder opened, and 終　了 ends
the program.

Runs inside a D-Bus session of its own on an X display (check_atspi.sh).

usage: read_window.py PROGRAM
"""

import os
import subprocess
import sys
import time

import pyatspi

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


def main():
    program_path = sys.argv[1]
    working = os.path.realpath(os.getcwd())
    for folder in SUBFOLDERS:
        os.makedirs(folder)

    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([program_path], env=environment)
    try:
        window = wait_for(lambda: window_of(program), "the window on the accessibility bus", program)
        check(window.name == "Velmoric Ver 1.00 by Ferrowby", f"the window reads its caption: {window.name!r}")
        check_boxes(window)
        check_drive_list(window, working)

        folders = folder_list_of(window)
        check(folders.name == "フォルダー", f"the folder list is named フォルダー: {folders.name!r}")
        chain = folder_chain(working)
        check_folder_rows(folders, chain + SHOWN_SUBFOLDERS, chain[-1], "in the working folder")

        open_row(folders, "10")
        opened = chain + ["10"]
        wait_for(lambda: True if [row.name for row in children(folders)][-2:] == ["10", "部品"] else None,
                 "the rows of the folder 10", program)
        check_folder_rows(folders, opened + ["部品"], "10", "once 10 is opened")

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
