// The spectrum estimators give, bit for bit, what the defined order (dsp/reference) gives:
// the window evaluated weight by weight for every segment, the transform, and the bins
// accumulated one at a time. Covers every window, several M and overlaps, a segment
// exactly the size of the weight block and one longer (the weight-by-weight path), and
// the 16-byte and 32-byte vector loops on lengths that leave scalar tails.
#include <qvdsp/qv.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/detail/fft/real_power.hpp"
#include "dsp/detail/pi.hpp"
#include "dsp/detail/spectrum.hpp"
#include "dsp/reference/reference.hpp"
#include "support/reference.hpp"

namespace {

int segment_step(int M, float ovrlap) {
  int jump = static_cast<int>(static_cast<float>(M) * (1.0f - ovrlap) * 2.0f + 0.5f);
  if (jump < 1) jump = 1;
  if (jump > 2 * M) jump = 2 * M;
  return jump;
}

// The estimators in the defined order (dsp/reference), valid arguments: the spectrum y,
// and the work array w, which is left holding the last segment's packed half spectrum.
template <class T> struct PowerRun {
  std::vector<T> y, w;
};
template <class In, class T>
PowerRun<T> reference_power(const std::vector<In>& x, int M, int iwindo, float ovrlap) {
  std::vector<T> y(M + 1, T(-1)), w(2 * M + 2);
  const int Lx = static_cast<int>(x.size()) - 1;
  int nseg = -1, e = -1;
  if constexpr (std::is_same_v<In, int>)
    qv::reference::qvpowi(x.data(), y.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
  else if constexpr (std::is_same_v<T, float>)
    qv::reference::qvpowr(x.data(), y.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
  else
    qv::reference::qvdpow(x.data(), y.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
  EXPECT_EQ(e, 0);
  return {y, w};
}

// The cross spectrum in the defined order, as pairs (re, im).
template <class T>
std::vector<T> reference_cross(const std::vector<T>& x, const std::vector<T>& y, int M,
                               int iwindo, float ovrlap) {
  std::vector<std::complex<T>> S(M + 1), w(2 * M);
  const int Lx = static_cast<int>(x.size()) - 1;
  int nseg = -1, e = -1;
  if constexpr (std::is_same_v<T, float>)
    qv::reference::qvcros(x.data(), y.data(), S.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
  else
    qv::reference::qvdcro(x.data(), y.data(), S.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
  EXPECT_EQ(e, 0);
  std::vector<T> pairs(2 * M + 2);
  std::memcpy(pairs.data(), S.data(), pairs.size() * sizeof(T));
  return pairs;
}

// Index of the first element whose bits differ, -1 when the arrays are identical.
template <class T>
long first_difference(const T* a, const T* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (std::memcmp(a + i, b + i, sizeof(T)) != 0) return static_cast<long>(i);
  return -1;
}

struct Shape {
  const char* name;
  int M, samples;
  float ovrlap;
};
// M = 512 and M = 1024 have transforms reordered by tiles with an odd and an even number
// of index bits; M = 2048 fills the weight block exactly; M = 4096 is longer and takes the
// weight-by-weight path. M = 16384 has segments longer than the transforms' tables.
const Shape kShapes[] = {
    {"M=4, half overlap", 4, 40, 0.5f},
    {"M=8, adjacent, trailing samples", 8, 90, 0.0f},
    {"M=16, jump 1", 16, 45, 1.0f},
    {"M=64, overlap 0.3", 64, 700, 0.3f},
    {"M=512, half overlap", 512, 3000, 0.5f},
    {"M=1024, overlap 0.25", 1024, 7000, 0.25f},
    {"M=2048, block-sized segment", 2048, 8192, 0.5f},
    {"M=4096, segment beyond the block", 4096, 12288, 0.5f},
    {"M=16384, segment beyond the tables", 16384, 49152, 0.5f},
};

TEST(PowerFast, QvpowrQvpowiQvdpowMatchTheStraightforwardOrder) {
  for (const auto& sh : kShapes) {
    ref::Rng rng(17);
    const auto x = rng.reals(sh.samples);
    std::vector<double> xd(sh.samples);
    for (auto& v : xd) v = rng.uniform_d(-3.0, 3.0);
    // Integers beyond 2^24 are rounded when converted to float.
    std::vector<int> ix(sh.samples);
    for (auto& v : ix) v = static_cast<int>(rng.uniform_d(-2.0e9, 2.0e9));
    const int Lx = sh.samples - 1, M = sh.M;
    for (int iwindo = 1; iwindo <= 6; ++iwindo) {
      if (M > 4096 && iwindo != 4) continue;  // one window keeps the longest shape quick
      SCOPED_TRACE(std::string(sh.name) + ", window " + std::to_string(iwindo));
      int nseg = -1, ierror = -1;
      std::vector<float> y(M + 1, -1.0f), w(2 * M + 2);
      qvpowr(x.data(), y.data(), w.data(), Lx, M, iwindo, sh.ovrlap, nseg, ierror);
      ASSERT_EQ(ierror, 0);
      EXPECT_EQ(nseg, (sh.samples - 2 * M) / segment_step(M, sh.ovrlap) + 1);
      auto r = reference_power<float, float>(x, M, iwindo, sh.ovrlap);
      EXPECT_EQ(first_difference(y.data(), r.y.data(), y.size()), -1) << "qvpowr";
      EXPECT_EQ(first_difference(w.data(), r.w.data(), w.size()), -1) << "qvpowr, w";

      ierror = -1;
      qvpowi(ix.data(), y.data(), w.data(), Lx, M, iwindo, sh.ovrlap, nseg, ierror);
      ASSERT_EQ(ierror, 0);
      r = reference_power<int, float>(ix, M, iwindo, sh.ovrlap);
      EXPECT_EQ(first_difference(y.data(), r.y.data(), y.size()), -1) << "qvpowi";
      EXPECT_EQ(first_difference(w.data(), r.w.data(), w.size()), -1) << "qvpowi, w";

      ierror = -1;
      std::vector<double> yd(M + 1, -1.0), wd(2 * M + 2);
      qvdpow(xd.data(), yd.data(), wd.data(), Lx, M, iwindo, sh.ovrlap, nseg, ierror);
      ASSERT_EQ(ierror, 0);
      const auto rd = reference_power<double, double>(xd, M, iwindo, sh.ovrlap);
      EXPECT_EQ(first_difference(yd.data(), rd.y.data(), yd.size()), -1) << "qvdpow";
      EXPECT_EQ(first_difference(wd.data(), rd.w.data(), wd.size()), -1) << "qvdpow, w";
    }
  }
}

TEST(PowerFast, QvcrosQvdcroMatchTheStraightforwardOrder) {
  for (const auto& sh : kShapes) {
    ref::Rng rng(23);
    const auto x = rng.reals(sh.samples), y = rng.reals(sh.samples);
    std::vector<double> xd(sh.samples), yd(sh.samples);
    for (auto& v : xd) v = rng.uniform_d();
    for (auto& v : yd) v = rng.uniform_d();
    const int Lx = sh.samples - 1, M = sh.M;
    // Every window on the short shapes; the long ones with two windows keep the
    // weight-by-weight references quick.
    for (int iwindo = 1; iwindo <= 6; ++iwindo) {
      if (M >= 2048 && iwindo != 2 && iwindo != 6) continue;
      SCOPED_TRACE(std::string(sh.name) + ", window " + std::to_string(iwindo));
      int nseg = -1, ierror = -1;
      std::vector<std::complex<float>> S(M + 1, {-1.0f, -1.0f}), w(2 * M);
      qvcros(x.data(), y.data(), S.data(), w.data(), Lx, M, iwindo, sh.ovrlap, nseg, ierror);
      ASSERT_EQ(ierror, 0);
      EXPECT_EQ(nseg, (sh.samples - 2 * M) / segment_step(M, sh.ovrlap) + 1);
      const auto r = reference_cross(x, y, M, iwindo, sh.ovrlap);
      EXPECT_EQ(first_difference(reinterpret_cast<const float*>(S.data()), r.data(), r.size()), -1)
          << "qvcros";

      std::vector<std::complex<double>> Sd(M + 1), wd(2 * M);
      ierror = -1;
      qvdcro(xd.data(), yd.data(), Sd.data(), wd.data(), Lx, M, iwindo, sh.ovrlap, nseg, ierror);
      ASSERT_EQ(ierror, 0);
      const auto rd = reference_cross(xd, yd, M, iwindo, sh.ovrlap);
      EXPECT_EQ(first_difference(reinterpret_cast<const double*>(Sd.data()), rd.data(), rd.size()), -1)
          << "qvdcro";
    }
  }
}

// A bad window code on the fast-path shapes still reports 1 with y zeroed, nseg set and
// the first segment copied unwindowed.
TEST(PowerFast, BadWindowStateOnReturn) {
  ref::Rng rng(3);
  const auto x = rng.reals(3000);
  for (int iwindo : {0, 7, -1}) {
    SCOPED_TRACE(iwindo);
    std::vector<float> y(513, -1.0f), w(1026, -2.0f);
    int nseg = -1, ierror = -1;
    qvpowr(x.data(), y.data(), w.data(), 2999, 512, iwindo, 0.5f, nseg, ierror);
    EXPECT_EQ(ierror, 1);
    EXPECT_EQ(nseg, 4);
    for (float v : y) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(first_difference(w.data(), x.data(), 1024), -1);
    EXPECT_EQ(w[1024], -2.0f);
  }
}

// The vector loops of both widths against their scalar order, on lengths with tails and
// on values that stress the rounding (tiny, huge, signed zeros, subnormals).
template <class T>
std::vector<T> awkward(ref::Rng& rng, int n) {
  std::vector<T> v(n);
  const T special[] = {T(0), -T(0), std::numeric_limits<T>::denorm_min(),
                       std::numeric_limits<T>::min(), T(1e30), T(-3.5e-20)};
  for (int i = 0; i < n; ++i)
    v[i] = i % 7 == 3 ? special[(i / 7) % 6] : static_cast<T>(rng.uniform_d(-10.0, 10.0));
  return v;
}

template <class T>
void check_kernels(int n, unsigned seed) {
  namespace sp = qv::detail::bins;
  SCOPED_TRACE(n);
  ref::Rng rng(seed);
  const auto a = awkward<T>(rng, 2 * n + 2), b = awkward<T>(rng, 2 * n + 2);
  std::vector<float> wt(n);
  for (auto& v : wt) v = rng.uniform(0.0f, 1.0f);
  const T d = static_cast<T>(rng.uniform_d(0.5, 700.0));

  std::vector<T> got(2 * n + 2, T(-1)), want(2 * n + 2, T(-1));
  sp::window_copy(a.data(), wt.data(), got.data(), n);
  sp::window_copy_tail(a.data(), wt.data(), want.data(), 0, n);
  EXPECT_EQ(first_difference(got.data(), want.data(), got.size()), -1) << "window_copy";

  got.assign(b.begin(), b.begin() + n + 1);
  want = got;
  sp::power_add(got.data(), a.data(), n + 1, d);
  sp::power_add_tail(want.data(), a.data(), 0, n + 1, d);
  EXPECT_EQ(first_difference(got.data(), want.data(), got.size()), -1) << "power_add";

  got.assign(2 * n + 2, T(-1));
  want = got;
  sp::cross_pack(a.data(), b.data(), wt.data(), got.data(), n);
  sp::cross_pack_tail(a.data(), b.data(), wt.data(), want.data(), 0, n);
  EXPECT_EQ(first_difference(got.data(), want.data(), got.size()), -1) << "cross_pack";

  // Z of length len = 2M in a(0 .. 2len-1): bins 1 .. M.
  const int M = n / 2, len = 2 * M;
  got.assign(b.begin(), b.begin() + 2 * M + 2);
  want = got;
  sp::cross_add(got.data(), a.data(), len, M, d);
  sp::cross_add_tail(want.data(), a.data(), len, 1, M, d);
  EXPECT_EQ(first_difference(got.data(), want.data(), got.size()), -1) << "cross_add";
}

// window_copy of integer samples converts them as a cast does.
void check_int_copy(int n) {
  SCOPED_TRACE(n);
  ref::Rng rng(9);
  std::vector<int> ix(n);
  for (auto& v : ix) v = static_cast<int>(rng.uniform_d(-2.1e9, 2.1e9));
  ix[0] = std::numeric_limits<int>::min();
  ix[n - 1] = std::numeric_limits<int>::max();
  std::vector<float> wt(n, 1.0f), got(n), want(n);
  wt[1] = 0.3f;
  qv::detail::bins::window_copy(ix.data(), wt.data(), got.data(), n);
  qv::detail::bins::window_copy_tail(ix.data(), wt.data(), want.data(), 0, n);
  EXPECT_EQ(first_difference(got.data(), want.data(), got.size()), -1);
}

// The real transform fused with the power add against the library's own transform
// (qvrfft, qvdrft: the defined order's bits, and for double beyond the tables its stated
// bound) and the scalar add: y bits for all N/2 + 1 bins, and with keep the packed half
// spectrum left in x. Sizes from the scalar steps alone (N <= 8) through the vector steps with
// scalar tails, to a length beyond the tables (the generated angles); finite values that
// stress the rounding (signed zeros, subnormals, large) next to ordinary ones.
template <class T>
void check_rfft_power(int N, unsigned seed) {
  SCOPED_TRACE(N);
  ref::Rng rng(seed);
  std::vector<T> x0(N + 2);
  const T special[] = {T(0), -T(0), std::numeric_limits<T>::denorm_min(),
                       std::numeric_limits<T>::min(), T(3e15), T(-3.5e-20)};
  for (int i = 0; i < N; ++i)
    x0[i] = i % 5 == 2 ? special[(i / 5) % 6] : static_cast<T>(rng.uniform_d(-10.0, 10.0));
  std::vector<T> y0(N / 2 + 1);
  for (auto& v : y0) v = static_cast<T>(rng.uniform_d(0.0, 5.0));
  const T d = static_cast<T>(rng.uniform_d(0.5, 700.0));

  auto spectrum = x0;
  double a;
  if constexpr (std::is_same_v<T, float>) {
    qvrfft(spectrum.data(), N);
    a = static_cast<double>(qv::detail::twopi_t<float>());
  } else {
    qvdrft(spectrum.data(), N);
    a = qv::detail::twopi_t<double>();
  }
  auto want = y0;
  qv::detail::bins::power_add_tail(want.data(), spectrum.data(), 0, N / 2 + 1, d);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keep" : "no keep");
    auto x = x0, y = y0;
    qv::detail::rfft_power_fast(x.data(), N, a, 1.0 / N, y.data(), d, keep);
    EXPECT_EQ(first_difference(y.data(), want.data(), y.size()), -1) << "bins";
    if (keep) {
      EXPECT_EQ(first_difference(x.data(), spectrum.data(), x.size()), -1) << "spectrum";
    }
  }
}

TEST(PowerFast, FusedTransformAndPowerAddMatchTheirDefinedOrder) {
  for (int N : {2, 4, 8, 16, 32, 64, 128, 1024, 4096, 32768}) {
    check_rfft_power<float>(N, 5);
    check_rfft_power<double>(N, 6);
  }
}

// Through the entry points: the 32-byte loops where the processor has them, the 16-byte
// ones in the run with QVDSP_SIMD=sse2.
TEST(PowerFast, VectorLoopsMatchTheScalarOrder) {
  for (int n : {4, 8, 30, 64, 1000}) {
    check_kernels<float>(n, 1);
    check_kernels<double>(n, 2);
    check_int_copy(n + 3);
    check_kernels<float>(n, 3);
    check_kernels<double>(n, 4);
    check_int_copy(n + 5);
  }
}

}  // namespace
