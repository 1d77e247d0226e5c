// TOUR_1: demonstrations of the transforms, spectra, filter design and filtering.
#pragma once

#include <array>
#include <string_view>

#include "demo/console.hpp"

namespace tour1 {

inline constexpr int kLineCount = 180;
// The program's text; line l (numbered from 1) is text()[l - 1].
const std::array<std::string_view, kLineCount>& text();
inline const std::string_view* lines(int first) { return &text()[first - 1]; }

// The main loop: menus and dispatch until an exit entry (writes the exit lines).
void run(demo::Console& con);

// The demonstrations, by their menu numbers. Each draws one plot screen and returns
// after ENTER; a library error stops the program with its call site's line.
void option1();   // the square wave x(k)
void option21();  // DFT spectra of x(k) with N = 100 and N = 128
void option22();  // DFT components of the transient (QVCOMP)
void option23();  // the same with the chirp z-transform (QVCHRP)
void option31();  // power spectrum of x(k) (QVPOWR)
void option32();  // amplitude gain of a cascade of two filters (QVGAIN)
void option41();  // IIR bandpass design (QVIIRD)
void option42();  // FIR bandpass design (QVFIRD)
void option51();  // lowpass FIR filtering of x(k) (QVFILT)
void option52();  // lowpass IIR filtering of x(k) (QVCFLT)
void option53();  // step response of the IIR lowpass filter (QVRESP)

// Back to the state at program start (the program's static arrays); for tests.
void reset_state();

}  // namespace tour1
