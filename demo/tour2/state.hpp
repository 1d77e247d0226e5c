// TOUR2's working arrays. They are static and keep their contents from one demonstration
// to the next; each demonstration writes what it reads, except the past-output state of
// option 7, which is left as an earlier demonstration wrote it.
#pragma once

#include <cmath>

namespace tour2 {

struct State {
  float pi = 4.0f * std::atan(1.0f);  // formed once, at program start
  float x[500];
  float a0[500], a1[500], a2[500], a4[500];
  // The least-squares points: the fourth elements keep their initial (0, -1), which the
  // plot of the points includes.
  float u[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float v[4] = {0.0f, 0.0f, 0.0f, -1.0f};
  float A[3 * 3];   // normal matrix A(0..2, 0..2), column by column
  float c[3];       // right-hand side c(0..2)
  float b[3];       // coefficients b(0..2)
  float work[3];    // qvlevs's predictor output a(0..2)
  float den[1] = {0.0f};  // the single denominator coefficient 0.0 of the FIR filters
  float wy[2] = {0.0f, 1.0f};  // ordinates of option 6's axis-setting points
  float ox[3] = {0.0f, 0.0f, 500.0f};   // option 7's output-axis points (0, 1), (0, -1),
  float oy[3] = {1.0f, -1.0f, -1.0f};   // (500, -1)
  char label[80];   // option 6's panel label, blank-filled
  float tsv;
  int Ni;
  int ierror, ierror2;
};

State& state();

}  // namespace tour2
