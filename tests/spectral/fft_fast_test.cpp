// The fast FFT family against the defined order (dsp/reference): the vectorised cosine/sine
// of the twiddle angles against long double, the six transforms against their defined
// order, the 16-byte kernels against the 32-byte ones, and lengths that are not powers of
// two.
#include <qvdsp/qv.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "detail/fft/table.hpp"
#include "detail/fft_fast.hpp"
#include "detail/pi.hpp"
#include "detail/sincos.hpp"
#include "reference/reference.hpp"
#include "reference/twiddle.hpp"

namespace {

namespace d = qv::detail;
namespace simd = qv::detail::simd;

// ------------------------------------------------------------ cosine/sine kernel

// cos and sin of t = k*a*scale in long double, for k < 2^21, scale a power of two and
// 0 <= t <= 3.2. t is carried exactly as hi + lo and reduced by whole quadrants against
// pi/2 in three parts (error 2e-41), so that values next to a zero of the cosine keep
// their full relative accuracy.
void ref_cis(int k, double a, double scale, long double& c, long double& s) {
  // a = ah + al with ah of 32 significant bits: k*ah and k*al are exact in long double.
  std::uint64_t u;
  std::memcpy(&u, &a, sizeof u);
  u &= ~((std::uint64_t(1) << 21) - 1);
  double ah;
  std::memcpy(&ah, &u, sizeof ah);
  const double al = a - ah;
  const long double p = static_cast<long double>(k) * ah, q = static_cast<long double>(k) * al;
  const long double hi = (p + q) * scale;
  const long double lo = (q - ((p + q) - p)) * scale;

  constexpr long double P1 = 0xc90fdaa200000000p-63L;  // pi/2 = P1 + P2 + P3
  constexpr long double P2 = 0x85a308d300000000p-97L;
  constexpr long double P3 = 0x98cc51701b839a25p-132L;
  const long double n = std::nearbyint(hi / P1);
  // hi - n*P1 is exact (n*P1 exact, hi within a factor two of it); r1 - n*P2 is split
  // exactly into r2 + e2.
  const long double r1 = hi - n * P1;
  const long double t = n * P2;
  const long double r2 = r1 - t;
  const long double bv = r2 - r1;
  const long double e2 = (r1 - (r2 - bv)) - (t + bv);
  const long double r = r2 + ((e2 + lo) - n * P3);
  const long double cr = std::cos(r), sr = std::sin(r);
  switch (static_cast<int>(n)) {
    case 0: c = cr; s = sr; break;
    case 1: c = -sr; s = cr; break;
    default: c = -cr; s = -sr; break;
  }
}

// Position in the ordered sequence of T values (-0 and +0 both at 0): the difference of
// two positions is their distance in ulps.
template <class T>
std::int64_t ordinal(T v) {
  if constexpr (sizeof(T) == 4) {
    std::int32_t i;
    std::memcpy(&i, &v, sizeof i);
    return i >= 0 ? i : -static_cast<std::int64_t>(i & 0x7fffffff);
  } else {
    std::int64_t i;
    std::memcpy(&i, &v, sizeof i);
    return i >= 0 ? i : -(i & 0x7fffffffffffffffLL);
  }
}
template <class T>
std::int64_t ulps(T a, T b) {
  const std::int64_t x = ordinal(a) - ordinal(b);
  return x < 0 ? -x : x;
}

template <class T>
void cis_narrow(T* out, int k0, int n, double a, double scale, double sign) {
  simd::cis_block<T, simd::Narrow>(out, k0, n, a, scale, sign);
}
#if defined(QV_SIMD_WIDE)
QV_TARGET_WIDE void cis_wide(float* out, int k0, int n, double a, double scale, double sign) {
  simd::cis_block<float, simd::Wide>(out, k0, n, a, scale, sign);
}
QV_TARGET_WIDE void cis_wide(double* out, int k0, int n, double a, double scale, double sign) {
  simd::cis_block<double, simd::Wide>(out, k0, n, a, scale, sign);
}
bool wide_available() { return simd::wide_supported(); }
#else
template <class T> void cis_wide(T*, int, int, double, double, double) {}
bool wide_available() { return false; }
#endif

struct Run {
  int k0, n;
};

// Runs of consecutive k in 0 .. kmax: all of them for small kmax, cut into runs of 1 to 13
// so that every vector position and remainder occurs; otherwise about 8192 short runs
// spread evenly, plus both ends and the k around the quadrant boundaries pi/4, pi/2 and
// 3*pi/4 (the kernel's switch points) and pi.
std::vector<Run> runs_for(double step, int kmax) {
  std::vector<Run> runs;
  if (kmax < 65536) {
    for (int k = 0, len = 1; k <= kmax; k += len, len = len % 13 + 1)
      runs.push_back({k, std::min(len, kmax - k + 1)});
    return runs;
  }
  auto around = [&](int centre) {
    const int lo = std::max(0, centre - 4), hi = std::min(kmax, centre + 4);
    if (lo <= hi) runs.push_back({lo, hi - lo + 1});
  };
  around(0);
  around(kmax);
  const double pio4 = std::atan(1.0);
  for (int q = 1; q <= 4; ++q) around(static_cast<int>(q * pio4 / step));
  for (int j = 1; j < 8192; ++j) {
    const int k0 = static_cast<int>(static_cast<long long>(j) * kmax / 8192);
    runs.push_back({k0, std::min(5, kmax - k0 + 1)});
  }
  return runs;
}

// Every value of the kernel within 1 ulp of the correctly rounded cos/sin of the exact
// angle, for scale = 1/2^e, e = e0 .. e1, k = 0 .. kmax(2^e); the 32-byte form bit for
// bit equal to the 16-byte one; the sine of a zero angle +0 for either sign.
template <class T>
void check_kernel(const char* what, double a, int e0, int e1, int (*kmax_of)(int)) {
  const bool wide = wide_available();
  int bad = 0;
  long long checked = 0;
  auto report = [&](const std::string& msg) {
    if (++bad <= 10) ADD_FAILURE() << what << ": " << msg;
  };
  std::vector<T> nar, wid;
  for (int e = e0; e <= e1; ++e) {
    const int m = 1 << e;
    const double scale = 1.0 / m;
    const int kmax = kmax_of(m);
    for (const Run& run : runs_for(a * scale, kmax)) {
      std::vector<long double> rc(run.n), rs(run.n);
      for (int i = 0; i < run.n; ++i) ref_cis(run.k0 + i, a, scale, rc[i], rs[i]);
      for (double sign : {1.0, -1.0}) {
        nar.assign(2 * run.n + 2, T(-7));
        wid.assign(2 * run.n + 2, T(-7));
        cis_narrow<T>(nar.data(), run.k0, run.n, a, scale, sign);
        if (wide) cis_wide(wid.data(), run.k0, run.n, a, scale, sign);
        if (nar[2 * run.n] != T(-7) || nar[2 * run.n + 1] != T(-7) ||
            wid[2 * run.n] != T(-7) || wid[2 * run.n + 1] != T(-7))
          report("wrote past the block at k0=" + std::to_string(run.k0) +
                 " n=" + std::to_string(run.n));
        for (int i = 0; i < run.n; ++i) {
          const int k = run.k0 + i;
          const T wc = static_cast<T>(rc[i]), ws = static_cast<T>(sign * rs[i]);
          const T gc = nar[2 * i], gs = nar[2 * i + 1];
          ++checked;
          if (ulps(gc, wc) > 1 || ulps(gs, ws) > 1)
            report("m=" + std::to_string(m) + " k=" + std::to_string(k) +
                   " sign=" + std::to_string(static_cast<int>(sign)) + ": cos " +
                   std::to_string(ulps(gc, wc)) + " ulps, sin " + std::to_string(ulps(gs, ws)) +
                   " ulps off");
          if (k == 0 && std::signbit(gs)) report("sine of a zero angle is -0");
          if (wide && (std::memcmp(&nar[2 * i], &wid[2 * i], 2 * sizeof(T)) != 0))
            report("32-byte form differs at m=" + std::to_string(m) + " k=" + std::to_string(k));
        }
      }
    }
  }
  EXPECT_EQ(bad, 0) << what << ": " << checked << " values checked";
  EXPECT_GT(checked, 100000) << what;
}

int pass_kmax(int m) { return m - 1; }  // twiddles of pass m: k*pi/m, k < m
int split_kmax(int N) { return N / 4; }  // split and merge: k*2*pi/N, k <= N/4

TEST(FftFastKernel, FloatWithinOneUlpOfLongDouble) {
  check_kernel<float>("float pi/m", static_cast<double>(d::pi_t<float>()), 0, 20, pass_kmax);
  check_kernel<float>("float 2pi/N", static_cast<double>(d::twopi_t<float>()), 1, 21, split_kmax);
}

TEST(FftFastKernel, DoubleWithinOneUlpOfLongDouble) {
  check_kernel<double>("double pi/m", d::pi_t<double>(), 0, 20, pass_kmax);
  check_kernel<double>("double 2pi/N", d::twopi_t<double>(), 1, 21, split_kmax);
}

// The double twiddles by the angles' symmetries: every twiddle of pass m, from its first
// octant's double-double values through the four maps, within 1 ulp of the correctly
// rounded values of the angle k*pi_d/m, both signs, the 16-byte and 32-byte forms the
// same bits, nothing written past the table.
constexpr int kOctBig = (1 << 18) + 8;
using BigOctant = simd::Octant<kOctBig>;
void pass_narrow(double* out, int m, double sign, BigOctant& o) {
  simd::cis_pass_double<simd::Narrow>(out, m, sign, o);
}
#if defined(QV_SIMD_WIDE)
QV_TARGET_WIDE void pass_wide(double* out, int m, double sign, BigOctant& o) {
  simd::cis_pass_double<simd::Wide>(out, m, sign, o);
}
#else
void pass_wide(double*, int, double, BigOctant&) {}
#endif

TEST(FftFastKernel, DoubleTwiddlesBySymmetryWithinOneUlp) {
  const double a = d::pi_t<double>();
  auto oct = std::make_unique<BigOctant>();
  for (int m = 16; m <= (1 << 20); m *= 2) {
    std::vector<long double> rc(m), rs(m);
    for (int k = 0; k < m; ++k) ref_cis(k, a, 1.0 / m, rc[k], rs[k]);
    for (double sign : {-1.0, 1.0}) {
      std::vector<double> nar(4 * m + 4, 7.0), wid(4 * m + 4, 7.0);
      pass_narrow(nar.data(), m, sign, *oct);
      int bad = 0;
      for (int k = 0; k < m && bad < 5; ++k) {
        double w[2];
        simd::unpack1<double, simd::Narrow>(w, nar.data(), k);
        const double wc = static_cast<double>(rc[k]), ws = static_cast<double>(sign * rs[k] + 0.0L);
        if (ulps(w[0], wc) > 1 || ulps(w[1], ws) > 1 || (k == 0 && std::signbit(w[1]))) {
          ++bad;
          ADD_FAILURE() << "m " << m << " k " << k << " sign " << sign << ": cos "
                        << ulps(w[0], wc) << " ulps, sin " << ulps(w[1], ws) << " ulps";
        }
      }
      EXPECT_EQ(nar[4 * m], 7.0) << "written past the table, m " << m;
      if (wide_available()) {
        pass_wide(wid.data(), m, sign, *oct);
        for (int k = 0; k < m; ++k) {
          double wn[2], ww[2];
          simd::unpack1<double, simd::Narrow>(wn, nar.data(), k);
          simd::unpack1<double, simd::Wide>(ww, wid.data(), k);
          ASSERT_EQ(std::memcmp(wn, ww, sizeof wn), 0) << "m " << m << " k " << k;
        }
        EXPECT_EQ(wid[4 * m], 7.0) << "written past the table, m " << m;
      }
    }
  }
}

// --------------------------------------------------------------- the transforms

constexpr int kGuard = 8;
constexpr int kMaxLog = 20;

// An array of n values with kGuard marked values on either side.
template <class T>
class Guarded {
 public:
  explicit Guarded(std::size_t n) : n_(n), buf_(n + 2 * kGuard, mark()) {}
  T* data() { return buf_.data() + kGuard; }
  const T* data() const { return buf_.data() + kGuard; }
  std::size_t size() const { return n_; }
  bool guards_intact() const {
    for (int i = 0; i < kGuard; ++i)
      if (!same(buf_[i], mark()) || !same(buf_[kGuard + n_ + i], mark())) return false;
    return true;
  }
  static T mark() { return T(-1234.5); }

 private:
  static bool same(T a, T b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  std::size_t n_;
  std::vector<T> buf_;
};

template <class T>
Guarded<T> noise(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Guarded<T> x(n);
  for (std::size_t i = 0; i < n; ++i) x.data()[i] = static_cast<T>(u(g));
  return x;
}

template <class T>
bool bitwise_equal(const Guarded<T>& a, const Guarded<T>& b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// The fast result against the reference: rms difference over rms of the reference, and
// the largest difference over that rms, both in units of epsilon*log2(N); and the count
// of values whose bits differ.
struct Diff {
  double rms = 0, max = 0;
  std::size_t differing = 0;
};
template <class T>
Diff compare(const Guarded<T>& got, const Guarded<T>& want, int N) {
  long double num = 0, den = 0, mx = 0;
  Diff r;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const long double e = static_cast<long double>(got.data()[i]) - want.data()[i];
    num += e * e;
    den += static_cast<long double>(want.data()[i]) * want.data()[i];
    mx = std::max(mx, std::fabs(e));
    if (std::memcmp(&got.data()[i], &want.data()[i], sizeof(T)) != 0) ++r.differing;
  }
  const long double rms = std::sqrt(den / want.size());
  const long double unit =
      std::numeric_limits<T>::epsilon() * std::max(1, static_cast<int>(std::log2(N)));
  r.rms = static_cast<double>(std::sqrt(num / want.size()) / rms / unit);
  r.max = static_cast<double>(mx / rms / unit);
  return r;
}

// Float: the twiddle angles are exact in both orders and both round a double cos/sin
// within 1 ulp to float, so the results are the same bits. Double: radix-4 stages, whose
// products and sums differ from the defined order's radix-2 passes in rounding only. The
// bounds are in units of epsilon*log2(N) relative to the rms of the result.
constexpr double kRmsBound = 2.0;
constexpr double kMaxBound = 16.0;

template <class T>
void expect_close(const Guarded<T>& got, const Guarded<T>& want, int N, const char* what) {
  const Diff df = compare(got, want, N);
  if constexpr (sizeof(T) == sizeof(float)) {
    EXPECT_EQ(df.differing, 0u) << what << " N=" << N << ": rms " << df.rms << ", max " << df.max;
  } else {
    EXPECT_LE(df.rms, kRmsBound) << what << " N=" << N << ", " << df.differing << " values differ";
    EXPECT_LE(df.max, kMaxBound) << what << " N=" << N << ", " << df.differing << " values differ";
  }
  EXPECT_TRUE(got.guards_intact()) << what << " N=" << N << ": wrote outside the array";
}

template <class T, class Pub>
void check_complex(Pub pub, const char* what) {
  for (int e = 0; e <= kMaxLog; ++e) {
    const int N = 1 << e;
    for (int isign : {-1, 1}) {
      SCOPED_TRACE(::testing::Message() << what << " N=" << N << " isign=" << isign);
      const Guarded<T> x = noise<T>(2 * static_cast<std::size_t>(N), 100 + e);
      Guarded<T> got = x, want = x;
      pub(reinterpret_cast<std::complex<T>*>(got.data()), N, isign);
      qv::reference::fft(want.data(), N, isign);
      expect_close(got, want, N, what);
      if (N == 1) {
        EXPECT_TRUE(bitwise_equal(got, x)) << "N = 1 is the identity";
      }
    }
  }
}

// Every entry of the build-time tables against the defined order's twiddles, bit for bit,
// as the kernels read them (plain and packed): each pass m up to the largest held, for
// isign = +1 and -1 (the sines negated, the zero sine of k = 0 staying +0); and the real transforms'
// split/merge angles at length N, k*(2*pi/N) (float: 2*pi/N rounded to float; double:
// k times 2*pi rounded to double, one rounding, divided by N), against pass N/2. Double bits are compared when the
// tables were made with this target's long double (a cross build's generator runs on the
// build machine), otherwise within 1 ulp of 1.
template <class T>
void check_table() {
  namespace fft = qv::detail::fft;
  const bool same_ld = fft::kTwiddleLdDigits == std::numeric_limits<long double>::digits;
  const auto same = [&](T got, T want) {
    if (sizeof(T) == sizeof(float) || same_ld) return std::memcmp(&got, &want, sizeof(T)) == 0;
    // A twiddle is a point of the unit circle: its parts are compared on that scale (a
    // part near zero, as cos(pi/2) is, differs more than 1 ulp of itself between widths
    // of long double, far below 1 ulp of the circle).
    return std::fabs(got - want) <= std::numeric_limits<T>::epsilon();
  };
  std::size_t bad = 0;
  for (int m = 1; m <= fft::kMaxPass; m *= 2) {
    const T* tab = fft::pass_table<T>(m);
    // As the kernels read them: the packed pair (wr, wr), (-wi, wi) per complex lane.
    using V = typename simd::ComplexVec<T, simd::Narrow>::V;
    constexpr int cw = simd::ComplexVec<T, simd::Narrow>::cw;
    for (int isign : {1, -1}) {
      qv::reference::pass_twiddles<T>(m, isign, [&](int k, T wr, T wi) {
        T plain[2];
        V pr, pi;
        if (isign == 1) {
          simd::table_tw<T, simd::Narrow, false>(m).plain(k, plain);
          if (k % cw == 0 && m >= cw) simd::table_tw<T, simd::Narrow, false>(m).at(k, pr, pi);
        } else {
          simd::table_tw<T, simd::Narrow, true>(m).plain(k, plain);
          if (k % cw == 0 && m >= cw) simd::table_tw<T, simd::Narrow, true>(m).at(k, pr, pi);
        }
        bool ok = same(plain[0], wr) && same(plain[1], wi);
        if (k % cw == 0 && m >= cw) ok = ok && same(pr[0], wr) && same(pr[1], wr) &&
                                         same(pi[0], T(-wi)) && same(pi[1], wi);
        if (!ok && bad++ < 5) ADD_FAILURE() << "m=" << m << " k=" << k << " isign=" << isign;
      });
    }
#if defined(__x86_64__) || defined(__i386__)
    // The 32-byte kernels' packed copy: (wr, wr) and (-wi, wi) of isign = -1 for k in its
    // group of four.
    if constexpr (sizeof(T) == sizeof(float)) {
      if (m >= 4) {
        const float* pk = fft::packed_pass_table(m);
        qv::reference::pass_twiddles<float>(m, -1, [&](int k, float wr, float wi) {
          const float* g = pk + 4 * (k - k % 4) + 2 * (k % 4);
          if (!(same(g[0], wr) && same(g[1], wr) && same(g[8], -wi) && same(g[9], wi)) &&
              bad++ < 5)
            ADD_FAILURE() << "packed m=" << m << " k=" << k;
        });
      }
    }
#endif
    const int N = 2 * m;
    for (int k = 0; k <= N / 4; ++k) {
      double theta;
      if constexpr (sizeof(T) == sizeof(float))
        theta = static_cast<double>(k) * (qv::detail::twopi_t<float>() / static_cast<float>(N));
      else
        theta = static_cast<double>(k) * qv::detail::twopi_t<double>() / N;
      T c, sn;
      qv::detail::cis(theta, c, sn);
      if (!same(tab[2 * k], c) || !same(tab[2 * k + 1], sn)) {
        if (bad++ < 5) ADD_FAILURE() << "split angle N=" << N << " k=" << k;
      }
    }
  }
  EXPECT_EQ(bad, 0u);
}

// The double radix-4 stages' rows against the same twiddle computation: for each stage m,
// w1 = pass 2m's twiddle k, w2 = pass m's, w3 at the angle 3k*pi/(2m), in the lanes'
// order k, k+2, k+1, k+3 within each group of four.
void check_radix4_table() {
  namespace fft = qv::detail::fft;
  const bool same_ld = fft::kTwiddleLdDigits == std::numeric_limits<long double>::digits;
  const auto same = [&](double got, double want) {
    return same_ld ? std::memcmp(&got, &want, sizeof got) == 0
                   : std::fabs(got - want) <= std::numeric_limits<double>::epsilon();
  };
  const double p = d::pi_t<double>();
  std::size_t bad = 0;
  for (int m = 8; m <= fft::kMaxRadix4; m *= 2) {
    std::vector<double> want[6];
    for (auto& w : want) w.resize(static_cast<std::size_t>(m));
    qv::reference::pass_twiddles<double>(2 * m, 1, [&](int k, double c, double sn) {
      if (k < m) want[0][k] = c, want[1][k] = sn;
    });
    qv::reference::pass_twiddles<double>(m, 1, [&](int k, double c, double sn) {
      want[2][k] = c, want[3][k] = sn;
    });
    for (int k = 0; k < m; ++k) d::cis(static_cast<double>(3 * k) * p / (2 * m), want[4][k], want[5][k]);
    const double* t = fft::radix4_table(m);
    constexpr int lane[4] = {0, 2, 1, 3};
    for (int r = 0; r < 6; ++r)
      for (int i = 0; i < m; ++i) {
        const int k = i - i % 4 + lane[i % 4];
        if (!same(t[r * m + i], want[r][k]) && bad++ < 5)
          ADD_FAILURE() << "radix-4 stage m=" << m << " row " << r << " k=" << k;
      }
  }
  EXPECT_EQ(bad, 0u);
}

TEST(FftFastKernel, TablesHoldTheDefinedOrdersTwiddles) {
  check_table<float>();
  check_table<double>();
  check_radix4_table();
}

TEST(FftFast, ComplexTransformsMatchTheStraightforwardOrder) {
  check_complex<float>(qvfft, "qvfft");
  check_complex<double>(qvdfft, "qvdfft");
}

// Signed zeros are finite data too: inputs mostly +0 and -0 (with a few small integers,
// so that sums of zeros with either sign meet in every pass) keep the defined order's bits
// at every length the kernels treat differently (gathered, tiled, one block, blocks and
// later passes). A kernel that drops a product by a twiddle of 1 or 0 from the wrong
// butterfly, or adds where the defined order subtracts, shows here as a flipped zero.
TEST(FftFast, FloatSignedZerosKeepTheDefinedOrdersBits) {
  const struct {
    const char* name;
    float values[5];
  } patterns[] = {{"zeros and ones", {0.0f, -0.0f, 1.0f, -1.0f, -0.0f}},
                  {"zeros only", {0.0f, -0.0f, -0.0f, 0.0f, -0.0f}},
                  {"negative zeros", {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f}}};
  for (const auto& pat : patterns) {
    for (int N : {8, 64, 128, 256, 1024, 2048, 4096, 1 << 14, 1 << 16}) {
      for (int isign : {-1, 1}) {
        SCOPED_TRACE(::testing::Message() << pat.name << " N=" << N << " isign=" << isign);
        std::mt19937 g(static_cast<unsigned>(N));
        Guarded<float> x(2 * static_cast<std::size_t>(N));
        for (std::size_t i = 0; i < x.size(); ++i) x.data()[i] = pat.values[g() % 5];
        Guarded<float> got = x, want = x;
        qvfft(reinterpret_cast<std::complex<float>*>(got.data()), N, isign);
        qv::reference::fft(want.data(), N, isign);
        EXPECT_TRUE(bitwise_equal(got, want));
      }
    }
  }
}

// Any other isign goes to the straightforward order: the same bits.
TEST(FftFast, OtherIsignIsTheStraightforwardOrderBitForBit) {
  for (int isign : {2, 0, -3}) {
    for (int N : {2, 8, 64, 4096}) {
      SCOPED_TRACE(::testing::Message() << "N=" << N << " isign=" << isign);
      const Guarded<float> xf = noise<float>(2 * N, 7);
      Guarded<float> gf = xf, wf = xf;
      qvfft(reinterpret_cast<std::complex<float>*>(gf.data()), N, isign);
      qv::reference::fft(wf.data(), N, isign);
      EXPECT_TRUE(bitwise_equal(gf, wf)) << "qvfft";
      const Guarded<double> xd = noise<double>(2 * N, 7);
      Guarded<double> gd = xd, wd = xd;
      qvdfft(reinterpret_cast<std::complex<double>*>(gd.data()), N, isign);
      qv::reference::fft(wd.data(), N, isign);
      EXPECT_TRUE(bitwise_equal(gd, wd)) << "qvdfft";
    }
  }
}

template <class T>
void check_real(void (*pub)(T*, int), void (*lit)(T*, int) noexcept, const char* what) {
  for (int e = 1; e <= kMaxLog; ++e) {
    const int N = 1 << e;
    SCOPED_TRACE(::testing::Message() << what << " N=" << N);
    const Guarded<T> x = noise<T>(static_cast<std::size_t>(N) + 2, 200 + e);
    Guarded<T> got = x, want = x;
    pub(got.data(), N);
    lit(want.data(), N);
    expect_close(got, want, N, what);
  }
}

TEST(FftFast, RealTransformsMatchTheDefinedOrder) {
  check_real<float>(qvrfft, qv::reference::qvrfft, "qvrfft");
  check_real<float>(qvifft, qv::reference::qvifft, "qvifft");
  check_real<double>(qvdrft, qv::reference::qvdrft, "qvdrft");
  check_real<double>(qvdift, qv::reference::qvdift, "qvdift");
}

// The 16-byte and the 32-byte transform kernels give the same bits, float and double
// (the routines above run the 32-byte ones where the processor has them, the 16-byte ones
// in the run with QVDSP_SIMD=sse2).
#if defined(QV_SIMD_WIDE)
template <class T> QV_TARGET_WIDE void fft_wide(T* x, int N, int isign) {
  simd::fft_wide(x, N, isign);
}
template <class T> QV_TARGET_WIDE void rfft_wide(T* x, int N, double a) {
  simd::rfft_wide(x, N, a, 1.0 / N);
}
template <class T> QV_TARGET_WIDE void ifft_wide(T* x, int N, double a) {
  simd::ifft_wide(x, N, a, 1.0 / N);
}

template <class T>
void check_widths(double a, const char* what) {
  for (int e = 0; e <= kMaxLog; ++e) {
    const int N = 1 << e;
    SCOPED_TRACE(::testing::Message() << what << " N=" << N);
    const Guarded<T> x = noise<T>(2 * static_cast<std::size_t>(N) + 2, 300 + e);
    for (int isign : {-1, 1}) {
      Guarded<T> nar = x, wid = x;
      simd::fft_narrow(nar.data(), N, isign);
      fft_wide(wid.data(), N, isign);
      EXPECT_TRUE(bitwise_equal(nar, wid)) << "complex, isign " << isign;
    }
    if (N < 2) continue;
    Guarded<T> nar = x, wid = x;
    simd::rfft_narrow(nar.data(), N, a, 1.0 / N);
    rfft_wide(wid.data(), N, a);
    EXPECT_TRUE(bitwise_equal(nar, wid)) << "real forward";
    nar = x;
    wid = x;
    simd::ifft_narrow(nar.data(), N, a, 1.0 / N);
    ifft_wide(wid.data(), N, a);
    EXPECT_TRUE(bitwise_equal(nar, wid)) << "real inverse";
  }
}

TEST(FftFastKernel, SixteenAndThirtyTwoByteKernelsGiveTheSameBits) {
  if (!simd::wide_supported()) GTEST_SKIP() << "no AVX2 on this processor";
  check_widths<float>(d::twopi_t<float>(), "float");
  check_widths<double>(d::twopi_t<double>(), "double");
}
#endif

// Lengths that are not powers of two, or below the minimum, leave the array as it was
// and touch nothing beyond it.
TEST(FftFast, OtherLengthsTouchNothing) {
  for (int N : {0, 3, 6, 1000, 3072, -4, -2048}) {
    SCOPED_TRACE(N);
    const std::size_t n = 2 * static_cast<std::size_t>(N > 0 ? N : 1);
    const Guarded<float> xf = noise<float>(n, 3);
    const Guarded<double> xd = noise<double>(n, 3);
    Guarded<float> gf = xf;
    Guarded<double> gd = xd;
    for (int isign : {-1, 1}) {
      qvfft(reinterpret_cast<std::complex<float>*>(gf.data()), N, isign);
      qvdfft(reinterpret_cast<std::complex<double>*>(gd.data()), N, isign);
    }
    EXPECT_TRUE(bitwise_equal(gf, xf) && gf.guards_intact()) << "qvfft";
    EXPECT_TRUE(bitwise_equal(gd, xd) && gd.guards_intact()) << "qvdfft";
  }
  for (int N : {0, 1, 3, 6, 1000, 3072, -4}) {
    SCOPED_TRACE(N);
    const std::size_t n = N > 0 ? static_cast<std::size_t>(N) + 2 : 2;
    const Guarded<float> xf = noise<float>(n, 4);
    const Guarded<double> xd = noise<double>(n, 4);
    Guarded<float> gf = xf;
    Guarded<double> gd = xd;
    qvrfft(gf.data(), N);
    qvifft(gf.data(), N);
    qvdrft(gd.data(), N);
    qvdift(gd.data(), N);
    EXPECT_TRUE(bitwise_equal(gf, xf) && gf.guards_intact()) << "qvrfft/qvifft";
    EXPECT_TRUE(bitwise_equal(gd, xd) && gd.guards_intact()) << "qvdrft/qvdift";
  }
}

}  // namespace
