#!/usr/bin/env python3
"""velmoric-batch on lists that a spreadsheet program really writes.

One order sheet (title rows above the column names, lengths in the `#,##0`
format, a 数量 and a 材質 column, Japanese names, `No.5` beside `No.6`, a
name `0123` kept as text) is written here as a flat OpenDocument sheet and
saved by LibreOffice Calc, headless, in every text format a shop saves a list
in: CSV UTF-8, CSV in code page 932, CSV with semicolons, tab-separated text
and Unicode text (UTF-16 with its byte order mark, tabs). Calc saves each one
twice: in a Japanese locale, where 3000 is shown `3,000`, and in a German
one, where it is shown `3.000` and 76.3 is `76,3`.

Each list is then drawn by velmoric-batch, started in the list's folder as a
user starts it, and held to what the window would do:

- every row drawn is byte for byte the drawing that velmoric-batch writes
  for the intended numbers typed plainly (a reference list in the C locale;
  the batch tests hold those drawings to the core's own);
- every other row is refused with its reason, and leaves no drawing: a
  comma before exactly three digits in every list, a point in a list from a
  decimal-comma system, whose decimal commas (12,5, 76,3, 114,30) are its
  numbers;
- the results list, opened again by Calc, has every row, its name as
  written, and its blank's sizes and its quantity as numbers.

Checks marked "[waits for ...]" hold the program to rules that are being
built beside this test: they fail until those rules are in.

    check_calc.py VELMORIC_BATCH TEMPLATE

Prints a line for each check and ends with "N passed, M failed"; the status
is 1 when a check failed, 2 when the test could not run.
"""

import csv
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor
from xml.sax.saxutils import escape

# Rules that this test holds the program to before they are in it.
ONE_ROW_ONE_DRAWING = "[waits for one row, one drawing]"
DECIMAL_COMMA_LISTS = "[waits for decimal-comma lists]"
EXCEL_SAFE_RESULTS = "[waits for the results list kept as text]"

SOFFICE_SECONDS = 120   # one conversion, the start of a fresh profile included
BATCH_SECONDS = 60

# The order sheet: two title rows, a blank row, the column names, the
# flights. Row numbers are the sheet's own (1 = the first row).
TITLE_ROWS = [["注文番号", 1234], ["客先", "東海製作所"]]
HEADER = ["出力ファイル名", "直径 (小)", "直径（大)", "ピッチ", "羽根長さ", "数量", "材質"]
# name, small, large, pitch, length (in #,##0), quantity, material
FLIGHTS = [
    ("羽根Ａ-1", 100, 300, 200, 800, 2, "SS400"),
    # 表 and ソ end in the byte of `\` in code page 932; ～ and ① are
    # Windows' own characters there.
    ("表ソ～①", 110, 310, 210, 850, 2, "SS400"),
    ("No.5", 120, 320, 220, 950, 1, "SUS304"),
    ("No.6", 80, 250, 160, 700, 4, "SS400"),
    ("長尺", 100, 300, 200, 3000, 1, "SS400"),
    ("小径", 76.3, 216.3, 150, 600, 3, "SUS304"),
    ("0123", 50, 150, 100, 500, 10, "SS400"),
    ("1-2", 60, 180, 120, 400, 6, "SS400"),
    ("12345678901234567890", 90, 270, 180, 900, 1, "SUS304"),
    # Decimals as a shop's sheet shows them: 114.3 in 0.00 (114,30 in a
    # German list), 3 in 0.000 (3,000 there, three or three thousand).
    ("端数", 12.5, 114.3, 150, 600, 2, "SS400"),
    ("三桁", 3, 300, 200, 600, 1, "SS400"),
]
# The cells shown with a fixed number of decimals: (flight, column) -> style.
DECIMAL_STYLES = {("端数", 2): "two", ("三桁", 1): "three"}
FIRST_FLIGHT_ROW = len(TITLE_ROWS) + 3
ROW = {flight[0]: FIRST_FLIGHT_ROW + i for i, flight in enumerate(FLIGHTS)}

# How Calc saves a list: (label, extension, the CSV filter's options).
# The options are the filter's tokens: field separator, text delimiter and
# character set as numbers (76 UTF-8; 64 Shift JIS, which Calc writes with
# code page 932's own characters too; 65535 Unicode, UTF-16 with a byte order
# mark), the first line, the column formats, the language, "quote all text
# cells", "detect special numbers", "save cell contents as shown". Tab text
# is in code page 932, as Excel's テキスト (タブ区切り) on Japanese Windows.
FORMATS = [
    ("CSV UTF-8", "csv", "44,34,76,1,,0,false,true,true"),
    ("CSV 932", "csv", "44,34,64,1,,0,false,true,true"),
    ("CSV semicolons", "csv", "59,34,76,1,,0,false,true,true"),
    ("tab text", "txt", "9,34,64,1,,0,false,true,true"),
    ("Unicode text", "txt", "9,34,65535,1,,0,false,true,true"),
]
LOCALES = ["ja_JP.UTF-8", "de_DE.UTF-8"]
FILTER = "Text - txt - csv (StarCalc)"
# The results list opened as Calc opens a UTF-8 CSV for a Japanese user:
# commas, double quotes, UTF-8, language Japanese (1041), formulas evaluated
# (the 13th token; Excel evaluates them too, so `="0123"` is the text 0123).
READ_BACK_OPTIONS = "44,34,76,1,,1041,false,false,false,false,false,-1,true"

passed = 0
failed = 0


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print("PASS: " + what)
    else:
        failed += 1
        print("FAIL: " + what)
        if detail:
            print("  " + detail)
    return ok


def cell_xml(value, grouped=False, style_name=None):
    style = ' table:style-name="%s"' % ("grouped" if grouped else style_name) if grouped or style_name else ""
    if isinstance(value, str):
        return ('<table:table-cell office:value-type="string"><text:p>%s</text:p>'
                '</table:table-cell>' % escape(value))
    return ('<table:table-cell%s office:value-type="float" office:value="%s"/>'
            % (style, value))


def order_sheet():
    """The sheet as a flat OpenDocument file: lengths in #,##0."""
    rows = [r for r in TITLE_ROWS] + [[]] + [HEADER]
    lines = []
    for row in rows:
        lines.append("<table:table-row>" + "".join(cell_xml(v) for v in row) +
                     "</table:table-row>" if row else
                     '<table:table-row><table:table-cell/></table:table-row>')
    for flight in FLIGHTS:
        cells = [cell_xml(v, grouped=(i == 4), style_name=DECIMAL_STYLES.get((flight[0], i)))
                 for i, v in enumerate(flight)]
        lines.append("<table:table-row>" + "".join(cells) + "</table:table-row>")
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:number-style style:name="thousands">
   <number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/>
  </number:number-style>
  <style:style style:name="grouped" style:family="table-cell" style:data-style-name="thousands"/>
  <number:number-style style:name="decimals2">
   <number:number number:decimal-places="2" number:min-integer-digits="1"/>
  </number:number-style>
  <style:style style:name="two" style:family="table-cell" style:data-style-name="decimals2"/>
  <number:number-style style:name="decimals3">
   <number:number number:decimal-places="3" number:min-integer-digits="1"/>
  </number:number-style>
  <style:style style:name="three" style:family="table-cell" style:data-style-name="decimals3"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet><table:table table:name="注文">
%s
 </table:table></office:spreadsheet></office:body>
</office:document>
""" % "\n".join(lines)


class Soffice:
    """LibreOffice, headless, with a profile, a home and a temporary folder
    of its own, no display, and a time limit on every call."""

    def __init__(self, work, name):
        own = os.path.join(work, name)
        self.home = os.path.join(own, "home")
        self.profile = os.path.join(own, "profile")
        os.makedirs(self.home)
        runtime = os.path.join(own, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.base_env = {k: v for k, v in os.environ.items()
                         if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "DBUS_SESSION_BUS_ADDRESS")
                         and not k.startswith("LC_") and not k.startswith("XDG_")}
        self.base_env.update(HOME=self.home, TMPDIR=own, XDG_RUNTIME_DIR=runtime, SAL_USE_VCLPLUGIN="svp")

    def convert(self, locale, to, outdir, inputs, infilter=None):
        env = dict(self.base_env, LANG=locale, LC_ALL=locale)
        command = ["soffice", "--headless", "--norestore", "--nolockcheck",
                   "-env:UserInstallation=file://" + self.profile]
        if infilter:
            command.append("--infilter=" + infilter)
        command += ["--convert-to", to, "--outdir", outdir] + inputs
        # A session of its own, so that a call that overruns is ended whole,
        # with the office process it started.
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   start_new_session=True)
        try:
            output = process.communicate(timeout=SOFFICE_SECONDS)[0]
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.communicate()
            raise RuntimeError("soffice took more than %d s: %s" % (SOFFICE_SECONDS, " ".join(command)))
        return process.returncode, output.decode("utf-8", "replace")


def run_batch(program, folder, listname):
    """velmoric-batch started in the list's folder, as a user starts it;
    returns its status and its lines."""
    result = subprocess.run([program, listname], cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=BATCH_SECONDS, env=dict(os.environ, LC_ALL="C.UTF-8"))
    lines = result.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
    return result.returncode, lines, result.stderr.decode("utf-8", "replace")


def row_lines(lines):
    """Row number -> the line the run printed for it."""
    rows = {}
    for line in lines:
        head, sep, rest = line.partition("行目: ")
        if sep and head.isdigit():
            rows[int(head)] = rest
    return rows


def read_back(fods):
    """The first sheet of a flat OpenDocument file: rows of (type, value,
    shown text)."""
    ns = {"office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    q = lambda prefix, name: "{%s}%s" % (ns[prefix], name)
    table = ET.parse(fods).getroot().find(".//table:table", ns)
    rows = []
    for row in table.iter(q("table", "table-row")):
        cells = []
        for cell in row:
            if cell.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                continue
            repeat = int(cell.get(q("table", "number-columns-repeated"), "1"))
            kind = cell.get(q("office", "value-type"), "")
            value = cell.get(q("office", "value"))
            shown = "\n".join("".join(p.itertext()) for p in cell.findall("text:p", ns))
            cells += [(kind, value, shown)] * min(repeat, 64)
        while cells and cells[-1] == ("", None, ""):
            cells.pop()
        rows.append(cells)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def make_references(program, work, template):
    """The drawing velmoric-batch writes for each flight's intended numbers,
    typed plainly, and, to name a wrong drawing, for the numbers a list
    misread as 3 mm gives; with the sizes the results list gives them."""
    folder = os.path.join(work, "reference")
    os.makedirs(folder)
    shutil.copy(template, os.path.join(folder, "PreData.txt"))
    numbers = {f[0]: f[1:5] for f in FLIGHTS}
    numbers["長尺 read as 3 mm"] = (100, 300, 200, 3)
    keys = list(numbers)
    with open(os.path.join(folder, "reference.csv"), "w", encoding="utf-8", newline="") as out:
        out.write("name,small_diameter,large_diameter,pitch,blade_length\r\n")
        for i, key in enumerate(keys):
            out.write("r%d,%s\r\n" % (i, ",".join(str(n) for n in numbers[key])))
    status, lines, err = run_batch(program, folder, "reference.csv")
    if status != 0:
        raise RuntimeError("the reference list was not drawn: %s %s" % (lines, err))
    drawings = {}
    for i, key in enumerate(keys):
        with open(os.path.join(folder, "r%d.dxf" % i), "rb") as f:
            drawings[key] = f.read()
    sizes = {}
    with open(os.path.join(folder, "reference_結果.csv"), encoding="utf-8-sig", newline="") as f:
        for i, record in enumerate(list(csv.reader(f))[1:]):
            sizes[keys[i]] = record[3:6]
    return drawings, sizes


def expectations(locale, label):
    """For one saved list: name -> ("drawn", None) or ("refused", (the cell
    quoted in the refusal, or the earlier row, and the rule it waits for))."""
    german = locale.startswith("de")
    semicolons = label == "CSV semicolons"
    expect = {"羽根Ａ-1": ("drawn", None), "表ソ～①": ("drawn", None), "No.5": ("drawn", None), "0123": ("drawn", None),
              "1-2": ("drawn", None), "12345678901234567890": ("drawn", None),
              "No.6": ("refused", ("%d行目" % ROW["No.5"], ONE_ROW_ONE_DRAWING))}
    # A comma before exactly three digits may group thousands: refused in
    # every list.
    if german:
        # 3000 in #,##0 is 3.000, and the list has decimal commas, which are
        # its numbers' own: 76,3, 12,5 and 114,30 are drawn.
        expect["長尺"] = ("refused", ("羽根長さ「3.000」", DECIMAL_COMMA_LISTS))
        expect["小径"] = ("drawn", None)
        expect["端数"] = ("drawn", None)
        expect["三桁"] = ("refused", ("直径 (小)「3,000」", None))
    else:
        expect["長尺"] = ("refused", ("羽根長さ「3,000」", None))
        if semicolons:
            # A semicolon list comes from a decimal-comma system: a `.` there
            # groups thousands.
            expect["小径"] = ("refused", ("直径 (小)「76.3」", DECIMAL_COMMA_LISTS))
            expect["端数"] = ("refused", ("直径 (小)「12.5」", None))
            expect["三桁"] = ("refused", ("直径 (小)「3.000」", None))
        else:
            expect["小径"] = ("drawn", None)
            expect["端数"] = ("drawn", None)
            expect["三桁"] = ("drawn", None)
    return expect


def tagged(what, rule):
    return what + (" " + rule if rule else "")


def check_run(program, folder, listname, locale, label, references):
    """Runs one saved list and checks its lines and drawings."""
    name = "%s, %s" % (label, locale)
    status, lines, err = run_batch(program, folder, listname)
    print("== %s: velmoric-batch says ==" % name)
    for line in lines:
        print("  | " + line)
    rows = row_lines(lines)
    expect = expectations(locale, label)
    check("%s: the title rows are skipped and said" % name,
          any(l.startswith("1–%d行目: " % (FIRST_FLIGHT_ROW - 2)) for l in lines), "\n  ".join(lines))
    check("%s: exit 1 (some rows refused), nothing on standard error" % name,
          status == 1 and err == "", "status %d, standard error [%s]" % (status, err.strip()))
    drawn_files = {}
    for flight in FLIGHTS:
        flight_name = flight[0]
        row = ROW[flight_name]
        line = rows.get(row, "(no line)")
        outcome, detail = expect[flight_name]
        stem = flight_name.split(".")[0]
        if outcome == "drawn":
            drawn_files.setdefault(stem, flight_name)
            check("%s: row %d (%s) is drawn as %s.dxf" % (name, row, flight_name, stem),
                  line.startswith("書きました ") and line.endswith(os.sep + stem + ".dxf"), line)
        else:
            quoted, rule = detail
            check(tagged("%s: row %d (%s) is refused, naming %s" % (name, row, flight_name, quoted), rule),
                  not line.startswith("書きました") and quoted in line and line != "(no line)", line)
            if stem not in drawn_files:
                path = os.path.join(folder, stem + ".dxf")
                data = open(path, "rb").read() if os.path.exists(path) else None
                like = [k for k, v in references.items() if v == data]
                check(tagged("%s: row %d (%s) leaves no drawing" % (name, row, flight_name), rule),
                      data is None, "%s.dxf is there: the drawing for %s" %
                      (stem, like[0] if like else "no row's numbers"))
    drawn = sum(1 for outcome, _ in expect.values() if outcome == "drawn")
    waits = sorted({detail[1] for outcome, detail in expect.values() if outcome == "refused" and detail[1]})
    summary = "図面 %d 枚を書きました。失敗した行: %d" % (drawn, len(FLIGHTS) - drawn)
    check(tagged("%s: the summary says %s" % (name, summary), " ".join(waits)), summary in lines,
          "\n  ".join(l for l in lines if l.startswith("図面")))
    for stem, flight_name in drawn_files.items():
        path = os.path.join(folder, stem + ".dxf")
        data = open(path, "rb").read() if os.path.exists(path) else b""
        like = [k for k, v in references.items() if v == data]
        rule = ONE_ROW_ONE_DRAWING if stem == "No" else None
        check(tagged("%s: %s.dxf is the window's drawing for %s's numbers" % (name, stem, flight_name), rule),
              data == references[flight_name],
              "it is the drawing for %s" % (like[0] if like else "no row's numbers"))
    return expect


def check_results(fods, name, expect, sizes):
    """The results list as Calc reads it back."""
    rows = read_back(fods)
    header = [c[2] for c in rows[0]] if rows else []
    check("%s: the results list read back has its header, then the list's 数量 and 材質" % name,
          header[:7] == ["行", "出力ファイル名", "図面", "内径 (Plume Diameter1)", "外径 (Plume Diameter2)",
                         "枚数 (Plume Quantity)", "結果"] and header[7:] == ["数量", "材質"], str(header))
    by_row = {}
    for cells in rows[1:]:
        if cells and cells[0][0] == "float":
            by_row[int(float(cells[0][1]))] = cells
    for flight in FLIGHTS:
        flight_name = flight[0]
        row = ROW[flight_name]
        cells = by_row.get(row)
        if not check("%s: row %d is in the results list read back, its row number a number" % (name, row),
                     cells is not None, "rows: %s" % sorted(by_row)):
            continue
        cells = cells + [("", None, "")] * (9 - len(cells))
        # Names that a spreadsheet would retype as a number (1-2, a date in
        # Excel, stays text in a Japanese Calc).
        rule = EXCEL_SAFE_RESULTS if flight_name in ("0123", "12345678901234567890") else None
        check(tagged("%s: row %d's name reads back as written, %s" % (name, row, flight_name), rule),
              cells[1][0] == "string" and cells[1][2] == flight_name, str(cells[1]))
        outcome = expect[flight_name][0]
        if outcome == "drawn":
            want = [float(s) for s in sizes[flight_name]]
            got = [(c[0], c[1]) for c in cells[3:6]]
            check("%s: row %d's blank reads back as the numbers %s, and 書きました" % (name, row, sizes[flight_name]),
                  all(kind == "float" and value is not None and float(value) == w
                      for (kind, value), w in zip(got, want)) and cells[6][2] == "書きました",
                  str(got + [cells[6][2]]))
        else:
            rule = expect[flight_name][1][1]
            check(tagged("%s: row %d gives no drawing and no blank in the results list, and its reason" % (name, row), rule),
                  all(c[2] == "" for c in cells[2:6]) and expect[flight_name][1][0] in cells[6][2],
                  str(cells[2:7]))
        check("%s: row %d's 数量 reads back as the number %d and 材質 as %s" % (name, row, flight[5], flight[6]),
              cells[7][0] == "float" and float(cells[7][1]) == flight[5] and cells[8][2] == flight[6],
              str(cells[7:9]))


def main():
    if len(sys.argv) != 3:
        print("usage: check_calc.py VELMORIC_BATCH TEMPLATE", file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    template = os.path.abspath(sys.argv[2])
    if shutil.which("soffice") is None:
        print("check_calc.py: soffice is not installed (scripts/test installs libreoffice-calc-nogui)",
              file=sys.stderr)
        return 2
    known = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, text=True).stdout.lower().split()
    missing = [l for l in LOCALES if l.lower().replace("utf-8", "utf8") not in known]
    if missing:
        print("check_calc.py: the locales %s are not generated (scripts/test makes them)" % " ".join(missing),
              file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="velmoric-calc-")
    try:
        references, sizes = make_references(program, work, template)
        sheet = os.path.join(work, "注文1234.fods")
        with open(sheet, "w", encoding="utf-8") as out:
            out.write(order_sheet())
        offices = {locale: Soffice(work, "office-" + locale.split(".")[0]) for locale in LOCALES}

        def save_all(locale):
            """The sheet saved in every format by Calc in one locale."""
            saved = []
            for i, (label, extension, options) in enumerate(FORMATS):
                folder = os.path.join(work, "%s-%d" % (locale.split(".")[0], i))
                os.makedirs(folder)
                saved.append((label, extension, folder) + offices[locale].convert(
                    locale, "%s:%s:%s" % (extension, FILTER, options), folder, [sheet]))
            return saved

        # The two locales' offices run side by side: most of a conversion is
        # the office starting.
        with ThreadPoolExecutor(len(LOCALES)) as pool:
            saved_lists = list(zip(LOCALES, pool.map(save_all, LOCALES)))
        runs = []
        for locale, saved_list in saved_lists:
            for label, extension, folder, status, output in saved_list:
                listname = "注文1234." + extension
                saved = os.path.join(folder, listname)
                if not check("Calc in %s saves the sheet as %s" % (locale, label),
                             status == 0 and os.path.exists(saved), output.strip()):
                    continue
                data = open(saved, "rb").read()
                check_saved(data, locale, label)
                shutil.copy(template, os.path.join(folder, "PreData.txt"))
                expect = check_run(program, folder, listname, locale, label, references)
                runs.append((folder, locale, label, expect))
        # Every results list read back by Calc in one call.
        back = os.path.join(work, "read-back")
        os.makedirs(back)
        inputs = []
        for n, (folder, locale, label, expect) in enumerate(runs):
            copy = os.path.join(back, "results%d.csv" % n)
            shutil.copy(os.path.join(folder, "注文1234_結果.csv"), copy)
            inputs.append(copy)
        status, output = offices["ja_JP.UTF-8"].convert("ja_JP.UTF-8", "fods", back, inputs,
                                                        infilter="%s:%s" % (FILTER, READ_BACK_OPTIONS))
        for n, (folder, locale, label, expect) in enumerate(runs):
            fods = os.path.join(back, "results%d.fods" % n)
            name = "%s, %s" % (label, locale)
            if check("%s: Calc reads the results list back" % name, os.path.exists(fods), output.strip()):
                check_results(fods, name, expect, sizes)
    except (RuntimeError, subprocess.TimeoutExpired, OSError) as error:
        print("check_calc.py: %s" % error, file=sys.stderr)
        return 2
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def check_saved(data, locale, label):
    """What Calc wrote is the format asked for: the filter's options took."""
    name = "%s, %s" % (label, locale)
    if label == "Unicode text":
        ok = data.startswith(b"\xff\xfe") and "\t" in data[2:].decode("utf-16-le")
        text = data[2:].decode("utf-16-le", "replace")
    elif label in ("CSV 932", "tab text"):
        try:
            text = data.decode("cp932")
            ok = b"\x8f\x6f\x97\xcd" in data  # 出力 in code page 932
        except UnicodeDecodeError:
            text, ok = "", False
    else:
        text = data.decode("utf-8", "replace")
        ok = "出力ファイル名" in text
    separator = {"CSV semicolons": ";", "tab text": "\t", "Unicode text": "\t"}.get(label, ",")
    length = "3.000" if locale.startswith("de") else "3,000"
    header = next((l for l in text.splitlines() if l.startswith("出力ファイル名")), "")
    check("%s: the list is in its encoding, split by %r, the length shown as %s" % (name, separator, length),
          ok and header.count(separator) == len(HEADER) - 1 and length in text, text[:400])


if __name__ == "__main__":
    sys.exit(main())
