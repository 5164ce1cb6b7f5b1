// The fixed facts of the main window, owned by no toolkit: its name and
// caption, its client size, each control's name, kind, caption, place and
// tab index, which box the Convert command reads from which control, and
// the few choices of look that both windows make alike (the Japanese faces,
// the smallest caption size, the folder list's indent). Both the Qt window
// and the Win32 window are built from this table and repeat none of it.
// Places are in twips, 1440 to the inch, from the top-left corner of the
// client area.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/convert.h"

namespace velmoric::facts {

inline constexpr std::string_view kWindowName = "Velmoric";
inline constexpr std::string_view kWindowCaption = "Velmoric Ver 1.00 by Ferrowby";
// The title of every message box the window shows.
inline constexpr std::string_view kMessageTitle = "Pandrel";

inline constexpr int kTwipsPerInch = 1440;
// At 96 dots per inch: 15 twips to the pixel.
inline constexpr int kStandardDpi = 96;

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr Twips kClientArea = {0, 0, 6135, 4695};

enum class Kind { DriveList, FolderList, Label, TextBox, PushButton };

struct Control {
    std::string_view name;
    Kind kind;
    // UTF-8; empty for the lists and the text boxes, which start empty.
    std::string_view caption;
    Twips place;
    // Labels hold places in the order too but never take the focus.
    int tabIndex;
};

// Top to bottom, left column first.
inline constexpr std::array<Control, 14> kControls = {{
    {"Drive1", Kind::DriveList, "", {120, 120, 2775, 300}, 2},
    {"Dir1", Kind::FolderList, "", {120, 480, 2775, 3450}, 7},
    {"Label1", Kind::Label, "直径 (小)", {3000, 600, 735, 255}, 3},
    {"Text1", Kind::TextBox, "", {4200, 480, 1695, 375}, 4},
    {"Label4", Kind::Label, "直径（大)", {3000, 1320, 735, 255}, 11},
    {"Text4", Kind::TextBox, "", {4200, 1200, 1695, 375}, 10},
    {"Label3", Kind::Label, "ピッチ", {3000, 2040, 615, 255}, 8},
    {"Text2", Kind::TextBox, "", {3840, 2040, 2055, 375}, 9},
    {"Label5", Kind::Label, "羽根長さ", {3000, 2640, 735, 255}, 13},
    {"Text5", Kind::TextBox, "", {3840, 2520, 2055, 375}, 12},
    {"Label2", Kind::Label, "出力ファイル名", {3000, 3120, 1215, 255}, 5},
    {"Text3", Kind::TextBox, "", {3000, 3480, 3015, 375}, 6},
    {"Command1", Kind::PushButton, "変\u3000換", {1440, 4080, 1215, 495}, 0},
    {"Command2", Kind::PushButton, "終\u3000了", {3480, 4080, 1215, 495}, 1},
}};

// Each label and the box it names.
struct LabelOf {
    std::string_view label;
    std::string_view box;
};
inline constexpr std::array<LabelOf, 5> kLabels = {{
    {"Label1", "Text1"},
    {"Label4", "Text4"},
    {"Label3", "Text2"},
    {"Label5", "Text5"},
    {"Label2", "Text3"},
}};

// The names that accessibility clients (screen readers, automation tools)
// read for the two lists, which no label names.
inline constexpr std::string_view kDriveListName = "ドライブ";
inline constexpr std::string_view kFolderListName = "フォルダー";

// The place of the control called name in kControls.
constexpr std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].name == name) return i;
    }
    // Reached only for a name the table lacks: a compile error where the
    // call is evaluated at compile time.
    throw "no control of that name";
}

constexpr const Control& ControlNamed(std::string_view name) { return kControls[IndexOf(name)]; }

// The text box that holds each box the Convert command reads: the one place
// where a meaning meets its control.
constexpr std::string_view ControlOf(Box box) {
    switch (box) {
        case Box::SmallDiameter: return "Text1";
        case Box::LargeDiameter: return "Text4";
        case Box::Pitch: return "Text2";
        case Box::BladeLength: return "Text5";
        case Box::FileName: return "Text3";
    }
    throw "no such box";
}

constexpr bool TakesFocus(Kind kind) { return kind != Kind::Label; }

// The controls that take the focus, in the order Tab visits them.
inline constexpr std::array<std::string_view, 9> kTabOrder = [] {
    std::array<std::string_view, 9> order{};
    std::size_t n = 0;
    for (int index = 0; index < static_cast<int>(kControls.size()); ++index) {
        for (const Control& control : kControls) {
            if (control.tabIndex == index && TakesFocus(control.kind)) order[n++] = control.name;
        }
    }
    return order;
}();

// The order in which a window makes its controls, which is their order for
// the system (z-order): the controls that take the focus in the order Tab
// visits them, each label right before the box it names. Windows'
// accessibility (MSAA, and UI Automation through it) names a box that has
// no text of its own after the label right before it in this order, and a
// screen reader or an automation tool finds the box by that name. Labels
// take no focus, so they change no Tab stop.
inline constexpr std::array<std::string_view, kControls.size()> kCreationOrder = [] {
    std::array<std::string_view, kControls.size()> order{};
    std::size_t n = 0;
    for (const std::string_view control : kTabOrder) {
        for (const LabelOf& label : kLabels) {
            if (label.box == control) order[n++] = label.label;
        }
        order[n++] = control;
    }
    return order;
}();

// Each label names one box that takes the focus, each box has one label at
// most, and every label of the table names a box.
constexpr bool LabelsNameBoxes() {
    for (const LabelOf& pair : kLabels) {
        if (ControlNamed(pair.label).kind != Kind::Label || !TakesFocus(ControlNamed(pair.box).kind)) return false;
        int boxes = 0;
        for (const LabelOf& other : kLabels) boxes += other.box == pair.box;
        if (boxes != 1) return false;
    }
    for (const Control& control : kControls) {
        int named = 0;
        for (const LabelOf& pair : kLabels) named += pair.label == control.name;
        if ((control.kind == Kind::Label) != (named == 1)) return false;
    }
    return true;
}

// Every control of the table stands in the creation order once, each label
// right before its box, and the controls that take the focus stand in the
// tab order.
constexpr bool CreationOrderHolds() {
    for (const Control& control : kControls) {
        int seen = 0;
        for (const std::string_view name : kCreationOrder) seen += name == control.name;
        if (seen != 1) return false;
    }
    for (const LabelOf& pair : kLabels) {
        const std::size_t label = [&pair] {
            for (std::size_t i = 0; i < kCreationOrder.size(); ++i) {
                if (kCreationOrder[i] == pair.label) return i;
            }
            return kCreationOrder.size();
        }();
        if (label + 1 >= kCreationOrder.size() || kCreationOrder[label + 1] != pair.box) return false;
    }
    std::size_t stop = 0;
    for (const std::string_view name : kCreationOrder) {
        if (!TakesFocus(ControlNamed(name).kind)) continue;
        if (stop >= kTabOrder.size() || kTabOrder[stop++] != name) return false;
    }
    return stop == kTabOrder.size();
}

// Faces with Japanese forms, tried in this order after the system's own
// interface font for the characters that it lacks: those of Windows, of
// macOS, then those of Linux desktops.
inline constexpr std::array<std::string_view, 11> kJapaneseFaces = {
    "Yu Gothic UI",     "Meiryo UI",          "MS UI Gothic", "Hiragino Sans", "Noto Sans CJK JP", "Source Han Sans JP",
    "IPAPGothic",       "VL PGothic",         "TakaoPGothic", "Meiryo",        "MS PGothic",
};

// The captions' font shrinks until every caption fits its control, but not
// below this many pixels (at 96 dots per inch): smaller, they would not be
// legible anyway.
inline constexpr int kSmallestCaptionPixels = 8;

// The folder list indents each folder of the open chain by this many pixels
// (at 96 dots per inch) more than the one above it.
inline constexpr int kFolderIndentPixels = 8;

// Twips to device pixels at dpi, rounded to the nearest pixel. At 96 dots per
// inch every length of the table is a whole number of pixels.
constexpr int ToPixels(int twips, int dpi) {
    const long long scaled = static_cast<long long>(twips) * dpi;
    const long long half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch : -((-scaled + half) / kTwipsPerInch));
}

static_assert(ToPixels(kClientArea.width, kStandardDpi) == 409);
static_assert(ToPixels(kClientArea.height, kStandardDpi) == 313);
static_assert(kTabOrder.front() == "Command1" && kTabOrder.back() == "Text5");
static_assert(ControlNamed(ControlOf(Box::LargeDiameter)).kind == Kind::TextBox);
static_assert(LabelsNameBoxes(), "every label names one box that takes the focus, and no box has two");
static_assert(CreationOrderHolds(), "each label stands right before its box, the rest in tab order");

}  // namespace velmoric::facts
