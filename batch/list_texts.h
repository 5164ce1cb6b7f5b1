// The texts velmoric-batch prints about its list: why a list is not read,
// the rows above its column names, and why a row is not drawn. In the style
// of batch_texts.h; all are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "batch_texts.h"
#include "utf8.h"

namespace velmoric::batch::texts {

// A cell's text for a message: control characters as their visible symbols
// (␀, ␊, ␛...) so that none reaches the console raw, and a long cell cut
// short.
inline std::string Visible(std::string_view text) {
    constexpr std::size_t kMostCharacters = 40;
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (characters++ == kMostCharacters) return shown + "…";
        const std::size_t start = at;
        const char32_t c = NextCharacter(text, at);
        if (c < 0x20) {
            // U+2400 + c: three bytes E2 90 80+c.
            shown += "\xE2\x90";
            shown += static_cast<char>(0x80 + c);
        } else if (c == 0x7F) {
            shown += "\xE2\x90\xA1";
        } else if (c >= 0x80 && c <= 0x9F) {
            shown += "\xEF\xBF\xBD";  // U+FFFD for the C1 controls
        } else {
            shown.append(text.substr(start, at - start));
        }
    }
    return shown;
}

// "1–2行目" and "1行目".
inline std::string Rows(std::size_t first, std::size_t last) {
    return (first == last ? Number(first) : Number(first) + "–" + Number(last)) + "行目";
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
inline constexpr std::string_view kBadUtf8WithMark =
    "リストは UTF-8 の印（BOM）で始まっていますが、UTF-8 ではない文字があります。Excel で"
    "「CSV UTF-8 (コンマ区切り)」の形式で保存し直してください。";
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
// In a list separated by semicolons, a comma in a number is a decimal comma.
inline std::string NotANumber(std::string_view column, std::string_view cell, bool thousands, bool exponent,
                              bool decimalComma = false) {
    std::string text = std::string(column) + "「" + Visible(cell) + "」は数値として読めません。";
    if (thousands && decimalComma) return text + "小数点にはピリオド（.）を使い、桁区切りを使わない書式で保存してください。";
    if (thousands) return text + "桁区切り（,）を使わない書式で保存してください。";
    if (exponent) return text + "指数（E）を使わない書式で保存してください（列の幅が狭いと指数になります）。";
    return text + "数値だけを書いてください（後ろに mm は付けられます）。";
}
inline std::string LineBreakInCell(std::string_view column, std::string_view cell) {
    return std::string(column) + "「" + Visible(cell) +
           "」に改行があります。引用符（\"）が閉じていないと、次の行までが一つの欄になります。";
}
// A cell beyond the column names' last column (1 for the first column).
inline std::string NotLiningUp(std::size_t column, std::string_view cell) {
    return "列の名前より欄が多く、列と並びません（" + Number(column) + " 列目「" + Visible(cell) +
           "」）。数値や名前の中に区切り（,）がないか確かめてください。";
}

}  // namespace velmoric::batch::texts
