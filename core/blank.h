// Blank of a screw flight: the flat ring that is bent into one turn of the
// flight, and the layout of the drawing that shows it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velmoric {

// The four dimensions of a flight as typed by the user. When handed to
// ComputeBlankDrawing every field is finite and not zero; any sign is allowed
// and Diameter1 need not be the smaller diameter.
struct PlumeInputs {
    double Diameter1 = 0;    // small diameter
    double Diameter2 = 0;    // large diameter
    double Pitch = 0;
    double PlumeLength = 0;  // blade length
};

struct BlankDrawing {
    double CrossReach = 0;      // half length of each crosshair line (signed)
    double PlumeDiameter1 = 0;  // inner diameter of the ring
    double PlumeDiameter2 = 0;  // outer diameter of the ring
    std::int16_t PlumeQuantity = 0;
    double InnerRadius = 0;
    double OuterRadius = 0;
    double TextHeight = 0;
    double TitleHeight = 0;
    // y of the eight text rows; TextRowY[k - 1] is row k, row 8 is the title.
    std::array<double, 8> TextRowY{};

    double RowY(int k) const { return TextRowY.at(static_cast<std::size_t>(k - 1)); }
};

// 3.14159265358979, the rounded value of pi that every blank has always been
// computed with (bit pattern 400921FB54442D11), not the double nearest pi.
inline constexpr double BlankPi = 3.14159265358979;

// Computes the blank and its drawing. Every operation is one IEEE double
// operation in exactly the grouping written in blank.cpp. Returns nothing when
// a value leaves the double range or the blank count leaves -32768..32767.
std::optional<BlankDrawing> ComputeBlankDrawing(const PlumeInputs& in);

}  // namespace velmoric
