// qvfird: linear-phase FIR lowpass, highpass, bandpass or bandstop by the window method.
#include <qvdsp/qv.hpp>

#include <climits>

#include "detail/filter_fir.hpp"

void qvfird(int L, int iband, float f1, float f2, int iwindo, float* b, int& ierror) noexcept {
  // b is cleared before the checks, so a failed call leaves it all zero.
  for (long long k = 0; k <= L; ++k) b[k] = 0.0f;

  // All-tests: every check runs, the last failing one decides. Frequencies are tested in
  // the "accept" sense so that a NaN edge is rejected too.
  ierror = 0;
  // The window has L+1 points, an int: L = INT_MAX is out of range as well.
  if (L <= 0 || L == INT_MAX) ierror = 1;
  if (iwindo < 1 || iwindo > 6) ierror = 2;
  if (iband < 1 || iband > 4) ierror = 3;
  if (!(f1 > 0.0f && f1 <= 0.5f)) ierror = 4;
  if (iband >= 3) {
    if (!(f1 < f2)) ierror = 4;
    if (!(f2 < 0.5f)) ierror = 4;
  }
  if (ierror != 0) return;

  qv::detail::fir_window_taps(L, iband, f1, f2, iwindo, b);
}
