// The texts velmoric-batch prints about its list: why a list is not read,
// the rows above its column names, and why a row is not drawn. In the style
// of batch_texts.h; all are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "batch/batch_texts.h"
#include "batch/console.h"
#include "core/utf8.h"

namespace velmoric::batch::texts {

// A cell's text for a message: invisible characters by their code points
// (Visible, the one way the program shows them), so that "3000" followed by
// a no-break space reads "3000<U+00A0>", and a long cell cut short.
inline std::string CellShown(std::string_view text) {
    constexpr std::size_t kMostCharacters = 40;
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size() && characters < kMostCharacters; ++characters) {
        NextCharacter(text, at);
    }
    std::string shown = Visible(text.substr(0, at), {}, true);
    return at < text.size() ? shown + "…" : shown;
}

// "1–2行目" and "1行目".
inline std::string Rows(std::size_t first, std::size_t last) {
    return (first == last ? Number(first) : Number(first) + "–" + Number(last)) + "行目";
}
// The lines of the list as a text editor numbers them: "ファイルの 3–5 行目".
inline std::string Lines(std::size_t first, std::size_t last) {
    return "ファイルの " + (first == last ? Number(first) : Number(first) + "–" + Number(last)) + " 行目";
}
// A byte as "0xB1".
inline std::string Byte(unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// The rows above the column names, said once.
inline std::string SkippedRows(std::size_t first, std::size_t last) {
    return Rows(first, last) + ": 列の名前の行ではないので読み飛ばしました";
}

// Why the list is not read. Each is followed by the list's path.
inline constexpr std::string_view kNotAFile =
    "リストが普通のファイルではありません（フォルダー、デバイス、FIFO、標準入力など）。";
inline constexpr std::string_view kUtf16WithoutMark =
    "リストがバイト順マーク（BOM）のない UTF-16 で保存されています。Excel で「Unicode テキスト」か"
    "「CSV UTF-8 (コンマ区切り)」の形式で保存し直してください。";
// A list in UTF-8 (by its mark, or by most of its characters) with a byte
// that is not: the line and the byte, never a guess at another encoding.
inline std::string NotUtf8Byte(std::size_t line, unsigned char byte, bool mark) {
    return std::string(mark ? "リストは UTF-8 の印（BOM）で始まっていますが、"
                            : "リストはほとんど UTF-8 で書かれていますが、") +
           Lines(line, line) + "に UTF-8 ではないバイト " + Byte(byte) +
           " があります（別の文字コードの文字が混じっています）。その文字を直すか、Excel で"
           "「CSV UTF-8 (コンマ区切り)」の形式で保存し直してください。";
}
// Where the rows stopped when the list could not be read on.
inline std::string StoppedAtRow(std::size_t row, std::string_view why) {
    return Number(row) + "行目から先は読んでいません。" + std::string(why);
}
// The list is no longer as it was when the run began.
inline constexpr std::string_view kListChanged =
    "リストが読んでいる途中で変わりました（大きさか更新日時が変わりました）。"
    "リストを書き換えるのは、実行が終わってからにしてください。";
inline constexpr std::string_view kBadUtf16 =
    "リストは UTF-16 の印（BOM）で始まっていますが、UTF-16 として読めないところがあります。";
// The reading stops at this row; the rows before it stay as they went.
inline std::string NulInRow(std::size_t row) {
    return Number(row) + "行目に NUL 文字（値 0 のバイト）があるので、ここから先は読みません。"
                         "CSV ではないか、壊れたファイルです。";
}
inline std::string RowTooLong(std::size_t row) {
    return Number(row) + "行目が 1 MiB を超えているので、ここから先は読みません。"
                         "引用符（\"）が閉じていないか、CSV ではないファイルです。";
}

// No row among the first ones names all five columns: the one that came
// closest, and what it lacks or names twice.
inline std::string NoHeaderRow(std::size_t mostRows) {
    return "リストの " + Number(mostRows) + " 行目までに、五つの列の名前がそろった行がありません。";
}
inline std::string ClosestLacks(std::size_t row, std::string_view names) {
    return "いちばん近い " + Number(row) + "行目には次の列がありません: " + std::string(names);
}
inline std::string ClosestRepeats(std::size_t row, std::string_view names) {
    return "いちばん近い " + Number(row) + "行目では次の列が 2 回以上あります: " + std::string(names);
}

// Why a row is not drawn (after its number).
// In a list from a decimal-comma system, a comma in a number is a decimal comma.
inline std::string NotANumber(std::string_view column, std::string_view cell, bool thousands, bool exponent,
                              bool decimalComma = false) {
    std::string text = std::string(column) + "「" + CellShown(cell) + "」は数値として読めません。";
    // In a decimal-comma list, "12,5" is read; "3,000" may be three or
    // three thousand.
    if (thousands && decimalComma) {
        return text + "コンマの後ろがちょうど 3 桁の数は、桁区切りか小数点か決められません。桁区切りを使わない書式"
                      "（セルの書式を「標準」）で保存し、小数点以下がちょうど 3 桁の数は 4 桁の書式（3,0000 のように）で"
                      "保存してください。";
    }
    if (thousands) {
        return text + "桁区切り（,）を使わない書式で保存してください（Excel ではセルの書式を「標準」に。"
                      "小数の桁数を減らす書式は、値を丸めて書き出します）。";
    }
    if (exponent) return text + "指数（E）を使わない書式で保存してください（列の幅が狭いと指数になります）。";
    return text + "数値だけを書いてください（後ろに mm は付けられます）。";
}
// Why a list is read as one from a decimal-comma system, for the refusal
// below: its separator, or its first cell with a decimal comma.
inline constexpr std::string_view kSemicolonList = "区切りがセミコロン（;）のリスト";
inline std::string DecimalCommaCell(std::size_t row, std::string_view column, std::string_view cell) {
    return Number(row) + "行目の" + std::string(column) + "「" + CellShown(cell) + "」のように小数点がコンマのリスト";
}
// A point in a dimension of a list from a decimal-comma system, where it
// groups thousands: 3.000 is three thousand there.
inline std::string PointInDecimalCommaList(std::string_view column, std::string_view cell, std::string_view why) {
    return std::string(column) + "「" + CellShown(cell) + "」のピリオド（.）は、" + std::string(why) +
           "では桁区切りなので、どの数か決められません。小数点はコンマで書き（12,5 のように）、桁区切りを使わない"
           "書式（セルの書式を「標準」）で保存してください。";
}
inline std::string LineBreakInCell(std::string_view column, std::string_view cell) {
    return std::string(column) + "「" + CellShown(cell) +
           "」に改行があります。引用符（\"）が閉じていないと、次の行までが一つの欄になります。";
}
// A quote left open to the list's end.
inline std::string UnclosedQuote(std::size_t firstLine, std::size_t lastLine) {
    return "引用符（\"）が閉じていません。この行からリストの終わりまで（" + Lines(firstLine, lastLine) +
           "）が一つの欄になっています。";
}
// A quoted cell over lines that are rows of the list themselves.
inline std::string RowsInQuotedCell(std::size_t firstLine, std::size_t lastLine) {
    return "引用符（\"）の欄が" + Lines(firstLine, lastLine) +
           "にまたがり、その中に列の名前の行と同じ数の区切りを持つ行があります。引用符が閉じていないために、"
           "下の行が欄に入ったようです。引用符を確かめてください。";
}
// A quoted cell whose closing quote has text after it ("再"発行).
inline std::string TextAfterQuote(std::size_t firstLine, std::size_t lastLine) {
    return "引用符（\"）で囲んだ欄の、閉じる引用符の後に文字があります（" + Lines(firstLine, lastLine) +
           "）。欄の中の引用符は \"\" と二つ重ねて書いてください。";
}
// A row with more cells than the column names' row, as the list holds
// them, with the lines of the list it covers.
inline std::string NotLiningUp(std::size_t cells, std::size_t names, std::size_t firstLine, std::size_t lastLine) {
    return "欄が " + Number(cells) + " 個あり、列の名前の行（" + Number(names) + " 個）より多いので、列と並びません（" +
           Lines(firstLine, lastLine) + "）。数値や名前の中に区切りがないか確かめてください（区切りを含む欄は"
           "引用符（\"）で囲みます）。";
}

}  // namespace velmoric::batch::texts
