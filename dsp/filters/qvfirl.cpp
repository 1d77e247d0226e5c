// qvfirl: linear-phase FIR lowpass by the window method.
#include <qvdsp/qv.hpp>

#include <climits>

#include "detail/filter_fir.hpp"

void qvfirl(int L, float fcn, int iwindo, float* b, int& ierror) noexcept {
  // All-tests: the last failing check decides; b is untouched on failure.
  ierror = 0;
  // The window has L+1 points, an int: L = INT_MAX is out of range as well.
  if (L <= 0 || L == INT_MAX) ierror = 1;
  if (iwindo < 1 || iwindo > 6) ierror = 2;
  if (!(fcn > 0.0f && fcn < 0.5f)) ierror = 3;
  if (ierror != 0) return;

  for (long long k = 0; k <= L; ++k) b[k] = 0.0f;
  qv::detail::fir_window_taps(L, 1, fcn, 0.0f, iwindo, b);
  // The lowpass-only design takes its centre tap as 2*fcn itself; the shared taps form it
  // as (2*pi*fcn)/pi, which can differ from 2*fcn in the last bit.
  if (L % 2 == 0) b[L / 2] = 2.0f * fcn;
}
