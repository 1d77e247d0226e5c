// qvfilt: direct-form IIR/FIR filtering in place, with caller-owned state.
//
// Outputs are formed a block at a time (numerator sums for the whole block, then the
// denominator recursion), each sum with the same terms in the same order as the
// sample-by-sample definition, so results are bit-identical to it. Since the outputs replace
// the inputs, the nb inputs before a block are kept apart: with the block's inputs in one
// stack window when they fit, otherwise in px(1..nb) itself, held in time order during the
// call. The past outputs py(1..na) are held in time order too; both are put back newest-first
// before returning. A block is written back only up to the first output beyond 1e10, which
// leaves the record and the state exactly as the sample-by-sample loop leaves them when it
// stops there.
#include <cstring>

#include <qvdsp/qv.hpp>

#include "detail/filter_fast.hpp"

void qvfilt(const float* b, const float* a, int nb, int na, float* x, int N, float* px, float* py,
            int& ierror) noexcept {
  using namespace qv::detail;
  ierror = 1;
  if (N <= 0) {
    ierror = 0;
    return;
  }
  // With nb < 0 there is no past-input store and no numerator; with na < 1 no past outputs.
  const int ny = na > 0 ? na : 0;
  reverse_in_place(py, ny);
  float out[kFilterBlock];
  float last_in = 0.0f;
  int failed = -1;  // record index of the stopping sample

  if (nb >= 1 && nb + kFilterBlock <= kFilterWindow) {
    // win(0..nb-1): the inputs before the block in time order; win(nb..): the block's inputs.
    float win[kFilterWindow];
    for (int t = 0; t < nb; ++t) win[t] = px[nb - t];
    for (int k0 = 0; k0 < N;) {
      const int n = std::min(kFilterBlock, N - k0);
      std::memcpy(win + nb, x + k0, sizeof(float) * static_cast<unsigned>(n));
      fir_block(b, nb, win, nullptr, nb, n, out);
      recurse_block(a, ny, out, n, py);
      const int f = first_over_limit(out, n);
      const int done = f < 0 ? n : f;  // samples that passed and advance the state
      std::memmove(win, win + done, sizeof(float) * static_cast<unsigned>(nb));
      push_history(py, ny, out, done);
      if (f >= 0) {
        last_in = x[k0 + f];  // px(0) holds the stopping sample's input
        for (int i = 0; i <= f; ++i) x[k0 + i] = out[i];
        failed = k0 + f;
        break;
      }
      last_in = x[k0 + n - 1];
      for (int i = 0; i < n; ++i) x[k0 + i] = out[i];
      k0 += n;
    }
    for (int j = 1; j <= nb; ++j) px[j] = win[nb - j];
  } else {
    float* h = px + 1;  // px(1..nb): the nb inputs before the current block, in time order
    const int nh = nb > 0 ? nb : 0;
    reverse_in_place(h, nh);
    for (int k0 = 0; k0 < N;) {
      const int n = std::min(kFilterBlock, N - k0);
      if (nb >= 0) {
        fir_block(b, nb, x + k0, h, 0, n, out);
      } else {
        for (int i = 0; i < n; ++i) out[i] = 0.0f;
      }
      recurse_block(a, ny, out, n, py);
      const int f = first_over_limit(out, n);
      const int done = f < 0 ? n : f;
      push_history(h, nh, x + k0, done);
      push_history(py, ny, out, done);
      if (f >= 0) {
        last_in = x[k0 + f];
        for (int i = 0; i <= f; ++i) x[k0 + i] = out[i];
        failed = k0 + f;
        break;
      }
      last_in = x[k0 + n - 1];
      for (int i = 0; i < n; ++i) x[k0 + i] = out[i];
      k0 += n;
    }
    reverse_in_place(h, nh);
  }
  if (nb >= 0) px[0] = last_in;
  reverse_in_place(py, ny);
  if (failed < 0) ierror = 0;
}
