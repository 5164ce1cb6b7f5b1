// The font of the window's captions and boxes: the system's message font for
// the DPI, a Japanese interface face when that font lacks forms of the
// captions, at the largest size not above the system's at which every
// caption fits its control.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/win32/scoped.h"

namespace velmoric::win32 {

// A caption and the space its control gives it, in pixels.
struct Caption {
    std::wstring text;
    SIZE room;
};

// Whether font has a form of every character of text of its own, without
// the system's font linking.
bool HasGlyphsFor(HFONT font, std::wstring_view text);

// The face of the font that the system made of font.
std::wstring FaceOf(HFONT font);

// The width and height of text on one line in font.
SIZE TextExtent(HFONT font, std::wstring_view text);

// Creates the font. Never holds null.
ScopedGdiObject<HFONT> MakeCaptionFont(UINT dpi, const std::vector<Caption>& captions);

}  // namespace velmoric::win32
