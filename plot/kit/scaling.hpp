// Axis scaling shared by the kits: round limits that enclose the data, with 1, 2 or 5
// times a power of ten between divisions, and the numbers written at the divisions.
#pragma once

#include <string>

#include "plot/kit/kit.hpp"

namespace kit {

// Shortest division the scaling aims for, in inches (about 32 pixels on the screen):
// an axis of length L gets at most max(2, floor(L / kMinDivision)) divisions.
inline constexpr float kMinDivision = 0.5f;

// Limits and tick parameters for n values (non-finite values ignored; on a logarithmic
// axis only the positive ones count). start <= every value <= end as 32-bit reals.
void nice_scale(const float* data, int n, float length, int log, float& start, float& end,
                AxisScale& s);

// The value of division i of an axis scaled from start (linear: start + i·step;
// logarithmic: start·10^i).
double division_value(float start, const AxisScale& s, int i);

// The number written at a division: fixed with s.decimals decimals ("0" rather than
// "-0"), or a power of ten on a logarithmic axis (s.decimals < 0).
std::string axis_number(double value, const AxisScale& s);

}  // namespace kit
