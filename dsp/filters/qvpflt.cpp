// qvpflt: parallel bank of direct-form sections; the output is the sum of the section outputs.
//
// Up to four sections run sample by sample together, each with the arithmetic of the defined
// section-by-section order, and y(n) receives v1, v2, ... in section order, so the results are
// bit-identical to that order. x is not written, so if any output exceeds 1e10 the bank is
// run again in the defined order from the state saved on entry, which gives exactly the
// defined partial result and state. Banks whose state does not fit the stack block run in the
// defined order directly.
#include <cmath>
#include <cstring>

#include <qvdsp/qv.hpp>

#include "detail/filter_fast_sections.hpp"
#include "reference/reference.hpp"

namespace {

using namespace qv::detail;

constexpr int kSaveFloats = 2048;  // entry state kept for a rerun: (2Ls+1)*Ns floats at most

template <int L>
int bank_ordered(const float* b, const float* a, int Ns, const float* x, int N, float* y,
                 float* px, float* py) noexcept {
  for (int s = 0; s < Ns; ++s) {
    if (section_add<L>(b + (L + 1) * s, a + L * s, x, y, N, px + (L + 1) * s, py + L * s) >= 0)
      return s + 1;
  }
  return 0;
}

template <int L>
int bank_fast(const float* b, const float* a, int Ns, const float* x, int N, float* y, float* px,
              float* py) noexcept {
  const int nx = (L + 1) * Ns, ny = L * Ns;
  if (N < 16 || nx + ny > kSaveFloats) {
    for (int n = 0; n < N; ++n) y[n] = 0.0f;
    return bank_ordered<L>(b, a, Ns, x, N, y, px, py);
  }
  float saved[kSaveFloats];
  std::memcpy(saved, px, sizeof(float) * static_cast<unsigned>(nx));
  std::memcpy(saved + nx, py, sizeof(float) * static_cast<unsigned>(ny));
  bool over = false;
  for (int s = 0; s < Ns && !over;) {
    const int g = Ns - s >= kMaxGroup ? kMaxGroup : Ns - s;
    const float* bs = b + (L + 1) * s;
    const float* as = a + L * s;
    float* pxs = px + (L + 1) * s;
    float* pys = py + L * s;
    const bool first = s == 0;
    switch (g) {
      case 4: over = parallel_group<L, 4>(bs, as, x, y, N, pxs, pys, first); break;
      case 3: over = parallel_group<L, 3>(bs, as, x, y, N, pxs, pys, first); break;
      case 2: over = parallel_group<L, 2>(bs, as, x, y, N, pxs, pys, first); break;
      default: over = parallel_group<L, 1>(bs, as, x, y, N, pxs, pys, first); break;
    }
    s += g;
  }
  if (!over) return 0;
  // Some section stops: redo the bank in the defined order from the entry state.
  std::memcpy(px, saved, sizeof(float) * static_cast<unsigned>(nx));
  std::memcpy(py, saved + nx, sizeof(float) * static_cast<unsigned>(ny));
  for (int n = 0; n < N; ++n) y[n] = 0.0f;
  return bank_ordered<L>(b, a, Ns, x, N, y, px, py);
}

}  // namespace

void qvpflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept {
  ierror = 0;
  if (Ls < 0 || Ns <= 0 || N <= 0) {
    for (int n = 0; n < N; ++n) y[n] = 0.0f;
    return;  // an empty bank
  }
  switch (Ls) {
    case 1: ierror = bank_fast<1>(b, a, Ns, x, N, y, px, py); break;
    case 2: ierror = bank_fast<2>(b, a, Ns, x, N, y, px, py); break;
    case 3: ierror = bank_fast<3>(b, a, Ns, x, N, y, px, py); break;
    case 4: ierror = bank_fast<4>(b, a, Ns, x, N, y, px, py); break;
    default: qv::reference::qvpflt(b, a, Ls, Ns, x, N, y, px, py, ierror); break;
  }
}
