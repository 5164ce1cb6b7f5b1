#include "ui/win32/caption_font.h"

#include <cwchar>
#include <cstdlib>
#include <utility>

#include "ui/win32/dpi.h"
#include "core/utf16.h"
#include "ui/facts/window_facts.h"

namespace velmoric::win32 {

namespace {

// A screen DC with a font selected, for measuring.
class FontDc {
public:
    explicit FontDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)), font_(dc_.Get(), font) {}
    HDC Get() const { return dc_.Get(); }

private:
    ScopedMemoryDc dc_;
    // Put back before the DC goes.
    ScopedSelect font_;
};

// Measured as TextExtent measures, in one DC for all the captions.
bool AllFit(HFONT font, const std::vector<Caption>& captions) {
    const FontDc dc(font);
    TEXTMETRICW metrics = {};
    const bool hasMetrics = GetTextMetricsW(dc.Get(), &metrics) != 0;
    for (const Caption& caption : captions) {
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc.Get(), caption.text.data(), static_cast<int>(caption.text.size()), &extent);
        if (hasMetrics) extent.cy = metrics.tmHeight;
        if (extent.cx > caption.room.cx || extent.cy > caption.room.cy) return false;
    }
    return true;
}

// The message font, or the first Japanese face that has every form; made
// is the font of the face chosen, made to look for the forms, or none.
LOGFONTW ChooseFace(UINT dpi, const std::wstring& allCaptions, ScopedGdiObject<HFONT>& made) {
    const LOGFONTW message = MessageFont(dpi);
    const auto shows = [&allCaptions, &made](const LOGFONTW& candidate) {
        ScopedGdiObject<HFONT> font(CreateFontIndirectW(&candidate));
        if (!font || !HasGlyphsFor(font.Get(), allCaptions)) return false;
        made = std::move(font);
        return true;
    };
    if (shows(message)) return message;
    // Tried in this order when the message font cannot show the captions.
    for (const std::string_view face : facts::kJapaneseFaces) {
        LOGFONTW candidate = message;
        wcsncpy(candidate.lfFaceName, Utf8ToWide(face).c_str(), LF_FACESIZE - 1);
        candidate.lfFaceName[LF_FACESIZE - 1] = L'\0';
        candidate.lfCharSet = DEFAULT_CHARSET;
        if (shows(candidate)) return candidate;
    }
    // The system's font linking may still find the forms when drawing.
    return message;
}

}  // namespace

bool HasGlyphsFor(HFONT font, std::wstring_view text) {
    if (text.empty()) return true;
    const FontDc dc(font);
    std::vector<WORD> glyphs(text.size());
    if (GetGlyphIndicesW(dc.Get(), text.data(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
        return false;
    }
    for (const WORD glyph : glyphs) {
        if (glyph == 0xFFFF) return false;
    }
    return true;
}

std::wstring FaceOf(HFONT font) {
    const FontDc dc(font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    return face;
}

SIZE TextExtent(HFONT font, std::wstring_view text) {
    const FontDc dc(font);
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc.Get(), text.data(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics = {};
    if (GetTextMetricsW(dc.Get(), &metrics)) extent.cy = metrics.tmHeight;
    return extent;
}

ScopedGdiObject<HFONT> MakeCaptionFont(UINT dpi, const std::vector<Caption>& captions) {
    std::wstring allCaptions;
    for (const Caption& caption : captions) allCaptions += caption.text;
    // The face's font, made to look for the forms, is the first size tried
    // when it is of that size already: no font is made twice.
    ScopedGdiObject<HFONT> made;
    LOGFONTW font = ChooseFace(dpi, allCaptions, made);
    if (font.lfHeight >= 0) made.Reset();

    const int smallest = Scale(facts::kSmallestCaptionPixels, dpi);
    // 0 asks for the default size: 9 points.
    if (font.lfHeight == 0) font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    // Sizes as character heights, the form the system gives.
    for (int height = std::abs(font.lfHeight); height > smallest; --height) {
        font.lfHeight = -height;
        ScopedGdiObject<HFONT> candidate = made ? std::move(made) : ScopedGdiObject<HFONT>(CreateFontIndirectW(&font));
        if (candidate && AllFit(candidate.Get(), captions)) return candidate;
    }
    font.lfHeight = -smallest;
    if (ScopedGdiObject<HFONT> smallestFont(CreateFontIndirectW(&font)); smallestFont) return smallestFont;
    // A stock font, which deleting leaves alone.
    return ScopedGdiObject<HFONT>(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

}  // namespace velmoric::win32
