// TOUR2: demonstrations of correlation, interpolation, least squares, statistics,
// windows, a Hilbert transformer and adaptive filtering.
#pragma once

#include <array>
#include <string_view>

#include "demo/console.hpp"

namespace tour2 {

inline constexpr int kLineCount = 148;
// The program's text; line l (numbered from 1) is text()[l - 1].
const std::array<std::string_view, kLineCount>& text();
inline const std::string_view* lines(int first) { return &text()[first - 1]; }

// The main loop: menus and dispatch until an exit entry (writes the exit lines).
void run(demo::Console& con);

// The demonstrations, by their menu numbers. Each draws one plot screen and returns
// after ENTER; a library error stops the program with its call site's line.
void option1();   // the square wave x(k)
void option2();   // autocorrelation of a rectangular pulse (QVCORR)
void option3();   // band-limited interpolation 1:4 (QVZINT)
void option41();  // least-squares parabola through three points (QVNORM, QVSOLV)
void option42();  // least-squares noise canceller (QVCORR, QVLEVS)
void option43();  // least-squares one-step predictor (QVCORR, QVDURB)
void option5();   // the voltage record and its statistics
void option6();   // the six data windows (QVMASK)
void option7();   // a Hilbert transformer (QVHILB, QVGAIN, QVFILT)
void option8();   // adaptive one-step predictor (QVNLMS)

// Back to the state at program start (the program's static arrays); for tests.
void reset_state();

}  // namespace tour2
