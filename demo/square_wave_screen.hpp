// Option 1 of both tours: the square wave x(k) on a plot screen with its explanation box.
#pragma once

#include <string_view>

namespace demo {

// SQWAVE(x, 500), one panel of the 500 samples with a grid, the axis titles, the box with
// the n page lines from box at row 1, column 1; then waits for ENTER.
void square_wave_screen(float* x, const std::string_view* box, int n);

}  // namespace demo
