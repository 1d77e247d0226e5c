// Axis scaling shared by the kits: round limits that enclose the data, with 1, 2 or 5
// times a power of ten between divisions, and the numbers written at the divisions.
#pragma once

#include <string>

#include "plot/kit/kit.hpp"

namespace kit {

// Shortest division the scaling aims for, in inches: a horizontal axis of length L gets at
// most max(2, floor(L / kMinDivision)) divisions (about 36 pixels each on the screen), a
// vertical one max(2, floor(L / kMinDivisionDown)) (about 23 pixels), and a short
// vertical axis on the screen up to kShortAxisDivisions where its numbers fit their
// divisions, so that a thin panel still gets 3 or more (its numbers only need their height).
inline constexpr float kMinDivision = 0.4f;
inline constexpr float kMinDivisionDown = 0.35f;
inline constexpr int kShortAxisDivisions = 6;

// A value beyond a round limit by no more than this fraction of a division is roundoff,
// not data: it does not push the limit a division further out (the curve is clipped).
// On the screen (pixels_per_inch given) so is a value less than half a pixel beyond.
inline constexpr double kRoundoff = 1e-4;
inline constexpr double kMaxRoundoff = 0.02;

// Height (inches) the numbers of an axis are written at, and the least gap (pixels)
// between two neighbouring numbers.
inline constexpr float kNumberHeight = 0.1f;
inline constexpr double kNumberGap = 4.0;

// Limits and tick parameters for n values (non-finite values ignored; on a logarithmic
// axis only the positive ones count). start <= every value <= end as 32-bit reals, up to
// roundoff (kRoundoff of a division, or half a pixel). Of the 1, 2, 5 x 10^k steps that give at most the
// division count, the one whose range the data fill best, more divisions on a tie; with
// pixels_per_inch > 0 only steps whose numbers (kNumberHeight inches high at that many
// pixels per inch) fit their divisions with kNumberGap to spare: the widest number across
// a horizontal axis, the number height along a vertical one.
void nice_scale(const float* data, int n, float length, int log, float& start, float& end,
                AxisScale& s, double pixels_per_inch = 0, bool vertical = false);

// Width in pixels of an axis number written at kNumberHeight inches at that many pixels per
// inch.
double number_pixels(const std::string& number, double pixels_per_inch);

// The value of division i of an axis scaled from start (linear: start + i·step;
// logarithmic: start·10^i).
double division_value(float start, const AxisScale& s, int i);

// The number written at a division: fixed with s.decimals decimals ("0" rather than
// "-0"), or a power of ten on a logarithmic axis (s.decimals < 0).
std::string axis_number(double value, const AxisScale& s);

}  // namespace kit
