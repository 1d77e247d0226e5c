// TOUR_1's working arrays. They are static and keep their contents from one
// demonstration to the next; each demonstration writes what it reads (but py of option 51).
#pragma once

#include <complex>

namespace tour1 {

struct State {
  float x[500];
  float y[256];
  float w[130];     // qvpowr's work space: a 128-sample segment and its packed half spectrum
  std::complex<float> c[256];
  std::complex<float> z[256];
  float bf[100];
  float b[5 * 3];   // b(0..Ls, 1..Ns), column by column
  float a[4 * 3];   // a(1..Ls, 1..Ns)
  float px[100];
  float py[6];
  float a0[1];      // the single denominator coefficient 0.0 of the FIR filters
  int ierror;
};

State& state();

}  // namespace tour1
