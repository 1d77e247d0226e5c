// TOUR_1 internals shared by several demonstrations.
#pragma once

namespace tour1 {

// Frequency step of the transient's 225 components on the plot: 0.2/224 Hz-s as the
// constant 0.000892857, three units in the last place below the float 0.2f/224.
inline constexpr float kTransientStep = 0.000892857f;

// Power gain in dB at f of a cascade of Ns sections b(0..Ls, 1..Ns), a(1..Ls, 1..Ns):
// 20·log10 of the product of the sections' magnitudes, floored at 1e-4 (-80 dB).
float cascade_db(const float* b, const float* a, int Ls, int Ns, float f);
// Power gain in dB at f of the FIR filter b(0..L) (denominator 0.0), floored likewise.
float fir_db(const float* b, int L, float f);

// Options 52 and 53: the 3-section Chebyshev type II lowpass (edges 0.03 and 0.04 Hz-s,
// 40 dB) into the state's section arrays; a design error stops with "qviird error.".
void design_lowpass();
// Options 52 and 53: that lowpass's power gain from 0 to 0.2 Hz-s into y, drawn as the
// screen's first panel (right edge xr) with its titles.
void plot_lowpass_gain(float xr);

}  // namespace tour1
