// Every text that velmoric-batch prints of its own: the lines of a run, why
// a run cannot start, the names of the list's columns and the usage, in
// Japanese and English. A row's messages are the window's own
// (core/user_texts.h). All are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/convert.h"
#include "core/user_texts.h"

namespace velmoric::batch {

namespace texts {

// A number as digits, whatever the locale.
inline std::string Number(std::size_t number) { return DigitsOf(number); }

// The first line of a run: the template that it uses.
inline std::string TemplateLine(std::string_view path) { return "テンプレート: " + std::string(path); }
// The first line when there is no template in either place it is looked for.
inline std::string NoTemplateLine(std::string_view startFolder, std::string_view listFolder) {
    return "テンプレート: なし（" + std::string(startFolder) + " にも " + std::string(listFolder) +
           " にもありません）";
}

// The line of a row: its number, then what became of it.
inline std::string RowLine(std::size_t row, std::string_view text) {
    return Number(row) + "行目: " + std::string(text);
}
inline std::string Wrote(std::string_view drawing) { return "書きました " + std::string(drawing); }
// A row whose drawing an earlier row of the run wrote: refused, the earlier
// drawing kept.
inline std::string SameDrawingAs(std::string_view drawing, std::size_t earlierRow) {
    return "図面 " + std::string(drawing) + " は " + Number(earlierRow) +
           "行目が書いた図面と同じファイルになるため、書きません（ファイル名は最初の「.」の前までが使われます）。"
           "ファイル名を変えてください。";
}
// A name in a list that makes no drawing of its own.
inline constexpr std::string_view kNameStartsWithDot =
    "出力ファイル名が「.」で始まっています。ファイル名は最初の「.」の前までが使われるため、名前がなくなります。";
inline constexpr std::string_view kNameHoldsSeparator =
    "出力ファイル名に「/」か「\\」が含まれています。フォルダーは --folder で指定し、ファイル名には使わないでください。";

inline std::string Summary(std::size_t written, std::size_t failed) {
    return "図面 " + Number(written) + " 枚を書きました。失敗した行: " + Number(failed);
}
// Before the summary of a run stopped by its user (Ctrl+C): the last row
// read, the rows after it left undrawn.
inline std::string StoppedAfter(std::size_t row) {
    return "中止しました。" + Number(row) + "行目まで読み、その先の行は描いていません。";
}
// A drawing that would be written onto the list or the template itself
// (another letter case on a disk that folds case, a link): not written.
inline std::string DrawingIsList(std::string_view drawing) {
    return "図面 " + std::string(drawing) + " はリスト自身と同じファイルになるため、書きません。ファイル名を変えてください。";
}
inline std::string DrawingIsTemplate(std::string_view drawing) {
    return "図面 " + std::string(drawing) +
           " はテンプレートと同じファイルになるため、書きません。ファイル名を変えてください。";
}
inline constexpr std::string_view kStoppedAtStart = "中止しました。行を一つも描いていません。";

// On standard error, once, when standard output cannot be written: the
// reason, then that the drawings go on.
inline std::string OutputLost(std::string_view reason) {
    // A reason that is a sentence of its own ends in "。", which the
    // parenthesis does not repeat.
    constexpr std::string_view kFullStop = "。";
    if (reason.ends_with(kFullStop)) reason.remove_suffix(kFullStop.size());
    return "標準出力に書き込めません（" + std::string(reason) +
           "）。図面は最後まで描きますが、行の結果は結果リストで確かめてください。終了コードは 1 になります。";
}
// The reason when a pipe was closed early (velmoric-batch ... | head).
inline constexpr std::string_view kOutputClosed = "出力先のパイプが閉じられました";

// The results list: where it was written, or why it could not be (on
// standard error; the drawings stay).
inline std::string ResultsLine(std::string_view path) { return "結果リスト: " + std::string(path); }
inline std::string CannotWriteResults(std::string_view path, std::string_view reason) {
    return "結果リストを書けませんでした。 " + std::string(path) + " " + std::string(reason) +
           " 描いた図面はそのまま残っています。";
}
// The results list's columns, before the list's own columns beyond the five.
inline constexpr std::string_view kResultsColumns[] = {
    "行", "出力ファイル名", "図面", "内径 (Plume Diameter1)", "外径 (Plume Diameter2)", "枚数 (Plume Quantity)", "結果",
};
// The result of a row whose drawing was written.
inline constexpr std::string_view kWrittenResult = "書きました";
// The results list's name beside a list: the list's name without its
// extension, then this.
inline constexpr std::string_view kResultsSuffix = "_結果.csv";
inline constexpr std::string_view kReportIsList = "結果リストにリスト自身は指定できません。";
inline constexpr std::string_view kReportIsTemplate = "結果リストにテンプレートは指定できません。";
// The results list names a drawing of the run: not written, the drawing
// kept.
inline std::string ReportIsDrawing(std::string_view path, std::size_t row) {
    return "結果リスト " + std::string(path) + " は " + Number(row) +
           "行目の図面と同じファイルのため、結果リストを書きませんでした。図面はそのまま残っています。";
}
// A run that read no row leaves the results list that was there.
inline constexpr std::string_view kNoResults = "行がないため、結果リストは書いていません（前からあるものはそのままです）。";
// The template lacks the line that a drawing's entities follow.
inline constexpr std::string_view kTemplateWithoutEntities =
    "テンプレートに ENTITIES の行がありません。この PreData.txt からは CAD で開ける図面になりません。";

// Why a run cannot start. Each is followed by the path it is about.
inline constexpr std::string_view kNoList = "リストが見つかりません。";
inline constexpr std::string_view kCannotReadList = "リストを読み込めません。";
inline constexpr std::string_view kUnknownEncoding =
    "リストの文字コードが UTF-8 でもシフト JIS（コード ページ 932）でもありません。";
inline constexpr std::string_view kNoHeader = "リストに列の名前の行がありません。";
inline constexpr std::string_view kNoFolder = "図面を書くフォルダーが見つかりません。";
// Another run writes into the folder: nothing is drawn.
inline constexpr std::string_view kFolderBusy =
    "図面を書くフォルダーには、別の velmoric-batch が書いている最中です。その実行が終わってから、もう一度実行してください。";
inline constexpr std::string_view kCannotLockFolder = "図面を書くフォルダーに書き込めません。";
// Joins the columns' names where a message lists them (list_texts.h).
inline constexpr std::string_view kNameSeparator = "、";

// On Windows, before a console of the program's own closes.
inline constexpr std::string_view kPressEnter = "Enter キーを押すと閉じます。";

// Wrong usage; the usage hint follows.
inline std::string UnknownOption(std::string_view option) { return "知らないオプションです: " + std::string(option); }
inline std::string OptionNeedsValue(std::string_view option) {
    return "オプション " + std::string(option) + " には値が要ります。";
}
inline constexpr std::string_view kNoListGiven = "リスト（CSV ファイル）を指定してください。";
inline constexpr std::string_view kOneList = "リストは一つだけ指定してください。";
inline constexpr std::string_view kUsageHint =
    "使い方は velmoric-batch --help で表示します。 (velmoric-batch --help shows the usage.)";

inline constexpr std::string_view kUsage =
    "使い方: velmoric-batch [--folder フォルダー] [--template テンプレート] [--report 結果リスト] リスト.csv\n"
    "\n"
    "CSV のリストの行ごとに、Velmoric のウィンドウと同じ図面（DXF）を描きます。\n"
    "列の名前の行（最初の 20 行のうち、次の五つがそろった最初の行）の下が羽根の行です:\n"
    "出力ファイル名、直径 (小)、直径（大)、ピッチ、羽根長さ\n"
    "（name、small_diameter、large_diameter、pitch、blade_length でもかまいません）。\n"
    "区切りはコンマかタブかセミコロン、文字コードは UTF-8 かシフト JIS か BOM 付きの UTF-16\n"
    "です（Excel の「CSV UTF-8」「CSV」「Unicode テキスト」）。\n"
    "寸法の欄は数値だけにします（後ろの mm は可）。3,000 や 1.5E+3 の行は描きません。\n"
    "区切りがセミコロンのリストや、76,3 のように小数点がコンマのリストでは、ピリオドの\n"
    "ある寸法（3.000）の行も描きません。文字コードはリスト全体で一つです（UTF-8 に\n"
    "ほかのバイトが混じったリストは、その行とバイトを示して読みません）。引用符の欄が\n"
    "リストの行を飲み込んだ行は、ファイルの行番号を示して描きません。\n"
    "リストは実行を始めたときのまま読みます。途中でリストが変わると、そこで止めます。\n"
    "ファイル名は最初の「.」の前までが使われます。前の行が書いた図面と同じになる行\n"
    "（No.5 と No.6 はどちらも No.dxf）、.hidden のように名前が残らない行、/ か \\ を含む\n"
    "行は描きません。テンプレートは普通のファイルで ENTITIES の行があるものに限ります。\n"
    "終わりに、行ごとの図面、板の内径・外径・枚数と結果を、リストのほかの列と一緒に\n"
    "結果リスト（CSV）に書きます。\n"
    "Ctrl+C で止めると、描いている行を書き終えてから止まります。\n"
    "\n"
    "  --folder フォルダー      図面を書くフォルダー。指定しないときはリストのあるフォルダー。\n"
    "  --template テンプレート  テンプレート。指定しないときは起動したフォルダーの PreData.txt、\n"
    "                           それがなければリストのあるフォルダーの PreData.txt。\n"
    "  --report 結果リスト      結果リストのファイル。指定しないときはリストの隣の\n"
    "                           「リスト名_結果.csv」。リスト、テンプレート、この実行で\n"
    "                           描く図面は指定できません。行を一つも読まなかったときは\n"
    "                           書かず、前からあるものはそのままです。\n"
    "  --help                   この説明を表示します。\n"
    "\n"
    "終了コード: 0 すべての行の図面を書いた、1 書けなかった行か描かなかった行がある、途中で止めた\n"
    "            （Linux では 130 か 143）、結果リストか標準出力に書けなかった、\n"
    "            2 リストかテンプレートが読めない（ENTITIES の行がないテンプレートも）、\n"
    "            フォルダーがない、使い方の誤り（--report がリストかテンプレート）、\n"
    "            または壊れた行か、途中で変わったリストを読むのを止めた（その前の行は描いた）。\n"
    "\n"
    "Usage: velmoric-batch [--folder DIR] [--template FILE] [--report FILE] LIST.csv\n"
    "\n"
    "Draws one drawing (DXF) for each row of a CSV list, as the Velmoric window draws it.\n"
    "The rows follow the row of column names, the first of the first 20 rows to name\n"
    "出力ファイル名, 直径 (小), 直径（大), ピッチ and 羽根長さ, or name, small_diameter,\n"
    "large_diameter, pitch and blade_length. Fields are separated by commas, tabs or\n"
    "semicolons. The list is in UTF-8, Shift JIS (code page 932) or UTF-16 with a byte order\n"
    "mark, as Excel saves \"CSV UTF-8\", \"CSV\" and \"Unicode テキスト\". A dimension is a number\n"
    "alone (a trailing mm aside): a row with 3,000 or 1.5E+3 is not drawn. In a list separated\n"
    "by semicolons, or with a decimal comma (76,3), the point groups thousands: a row with\n"
    "3.000 is not drawn either. A list has one encoding: UTF-8 with a few other bytes is refused\n"
    "with the line and the byte. A row whose quoted cell swallowed rows of the list is refused\n"
    "with the lines it covers. The list is read as it was when the run began: if it changes,\n"
    "the run stops there.\n"
    "A name is cut before its first \".\": a row whose drawing an earlier row wrote (No.5 and\n"
    "No.6 are both No.dxf), a name with nothing before its first \".\" (.hidden) or holding\n"
    "/ or \\ is not drawn. The template must be an ordinary file with an ENTITIES line.\n"
    "At the end a results list (CSV) gives each row's drawing, its blank's inner and outer\n"
    "diameters and number of blanks, its result and the list's other columns. Ctrl+C stops\n"
    "the run after the row being drawn.\n"
    "\n"
    "  --folder DIR     the folder the drawings go into; by default the list's folder\n"
    "  --template FILE  the template; by default PreData.txt in the folder the program is\n"
    "                   started in or, where there is none, the one beside the list\n"
    "  --report FILE    the results list; by default LISTNAME_結果.csv beside the list; never\n"
    "                   the list, the template or a drawing of the run; a run that reads no\n"
    "                   row leaves an earlier one as it was\n"
    "  --help           shows this text\n"
    "\n"
    "Exit status: 0 every row was drawn, 1 a row failed or was refused, the run was stopped\n"
    "(130 or 143 on Linux), or the results list or the standard output could not be written,\n"
    "2 the list or the template cannot be read (or the template has no ENTITIES line), the\n"
    "folder is not there, the usage is wrong (--report naming the list or the template), or\n"
    "the list stopped at a damaged row or changed while it was read (the rows before it were\n"
    "drawn).";

}  // namespace texts

// The names the list's row of column names may give each column: the caption of the
// window's box, the same in half-width katakana where it has katakana, and an
// English name. They are matched leniently (header.h).
struct ColumnNames {
    Box box;
    std::string_view caption;
    std::string_view halfWidth;  // empty where the caption has no katakana
    std::string_view english;
};

inline constexpr ColumnNames kColumnNames[] = {
    {Box::SmallDiameter, "直径 (小)", "", "small_diameter"},
    {Box::LargeDiameter, "直径（大)", "", "large_diameter"},
    {Box::Pitch, "ピッチ", "ﾋﾟｯﾁ", "pitch"},
    {Box::BladeLength, "羽根長さ", "", "blade_length"},
    {Box::FileName, "出力ファイル名", "出力ﾌｧｲﾙ名", "name"},
};

}  // namespace velmoric::batch
