// The blank's arithmetic, one IEEE double operation at a time in the
// grouping that every drawing has always been computed with.
#include "core/blank.h"

#include <cmath>

namespace velmoric {

namespace {

// Factor of the text layout: the double nearest 1.2.
constexpr double kRowFactor = 1.2;
constexpr double kValueTextHeight = 2.5;

bool AllFinite(const BlankDrawing& d) {
    if (!std::isfinite(d.CrossReach) || !std::isfinite(d.PlumeDiameter1) ||
        !std::isfinite(d.PlumeDiameter2) || !std::isfinite(d.InnerRadius) ||
        !std::isfinite(d.OuterRadius)) {
        return false;
    }
    for (double y : d.TextRowY) {
        if (!std::isfinite(y)) return false;
    }
    return true;
}

}  // namespace

// Each statement below is one rounded double operation; the grouping is the
// one the drawings have always been made with, so the digits match exactly.
// (The core is compiled with -ffp-contract=off so that no two of them fuse.)
std::optional<BlankDrawing> ComputeBlankDrawing(const PlumeInputs& in) {
    BlankDrawing d;

    d.CrossReach = (in.Diameter2 / 2) * 2;

    // One turn of the helix at the small diameter, unrolled: its length is
    // the inner circumference of the ring. x * x and sqrt are the correctly
    // rounded square and root.
    const double a = BlankPi * in.Diameter1;
    const double a2 = a * a;
    const double p2 = in.Pitch * in.Pitch;
    const double s = a2 + p2;
    const double r = std::sqrt(s);
    d.PlumeDiameter1 = r / BlankPi;

    const double w = in.Diameter2 - in.Diameter1;
    d.PlumeDiameter2 = d.PlumeDiameter1 + std::fabs(w);

    // Blanks for the blade length: the quotient rounded half up, plus one.
    const double q = in.PlumeLength / in.Pitch;
    const double t = q + 0.5;
    const double f = std::floor(t);
    const double n = f + 1;
    if (!(n >= -32768.0 && n <= 32767.0)) return std::nullopt;
    d.PlumeQuantity = static_cast<std::int16_t>(n);

    d.InnerRadius = d.PlumeDiameter1 / 2;
    d.OuterRadius = d.PlumeDiameter2 / 2;

    d.TextHeight = kValueTextHeight;
    d.TitleHeight = d.TextHeight + 0.5;

    const double base = (in.Diameter2 / 2) * kRowFactor;
    for (int k = 8; k >= 1; --k) {
        const double c = k * kRowFactor;
        const double b = c * d.TextHeight;
        double y = base + b;
        if (k == 8) y = y + 1;
        d.TextRowY[static_cast<std::size_t>(k - 1)] = y;
    }

    if (!AllFinite(d)) return std::nullopt;
    return d;
}

}  // namespace velmoric
