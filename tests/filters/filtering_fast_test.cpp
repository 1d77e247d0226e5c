// The block, interleaved and rerun paths of qvfilt, qvfltr, qvcflt and qvpflt against the
// straightforward sample-by-sample, section-by-section order, bit for bit: outputs, final state
// and error code, on records of many lengths around the block and tile sizes, cut into two
// calls with the state carried, and with the 1e10 stop placed at every position of a block.
// The cascade's interleaved path is only taken when a bound rules the stop out; the bound is
// checked for soundness on its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include "dsp/detail/filter_fast_sections.hpp"
#include "support/defined_order.hpp"
#include "support/reference.hpp"

namespace {

using Vec = std::vector<float>;

constexpr int kBlock = 1024;  // outputs per block of qvfilt and qvfltr

// ---------------------------------------------------------------- straightforward order

namespace slow = qvtest::straight;


// ---------------------------------------------------------------- helpers

// Equal bit patterns, NaNs counted equal to each other (their payload may follow operand order).
::testing::AssertionResult SameBits(const char* what, const Vec& got, const Vec& want) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << what << ": sizes differ";
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (std::isnan(got[i]) && std::isnan(want[i])) continue;
    std::uint32_t g, w;
    std::memcpy(&g, &got[i], 4);
    std::memcpy(&w, &want[i], 4);
    if (g != w)
      return ::testing::AssertionFailure()
             << what << "[" << i << "]: got " << got[i] << " want " << want[i];
  }
  return ::testing::AssertionSuccess();
}

// A random stable denominator a(1..L): a product of first- and second-order factors with
// pole radius at most rmax, formed in double and rounded once.
Vec stable_denominator(ref::Rng& rng, int L, double rmax) {
  std::vector<double> p = {1.0};
  auto times = [&p](const std::vector<double>& f) {
    std::vector<double> q(p.size() + f.size() - 1, 0.0);
    for (std::size_t i = 0; i < p.size(); ++i)
      for (std::size_t j = 0; j < f.size(); ++j) q[i + j] += p[i] * f[j];
    p = q;
  };
  int left = L;
  while (left > 0) {
    const double r = rmax * (0.3 + 0.7 * std::fabs(rng.uniform_d()));
    if (left >= 2) {
      const double th = 3.1 * std::fabs(rng.uniform_d());
      times({1.0, -2.0 * r * std::cos(th), r * r});
      left -= 2;
    } else {
      times({1.0, rng.uniform_d() < 0 ? -r : r});
      left -= 1;
    }
  }
  Vec a(L);
  for (int j = 1; j <= L; ++j) a[j - 1] = static_cast<float>(p[j]);
  return a;
}

// Section arrays of Ns random stable sections of order Ls.
void random_sections(ref::Rng& rng, int Ls, int Ns, double rmax, Vec& b, Vec& a) {
  b.assign((Ls + 1) * Ns, 0.0f);
  a.assign(Ls * Ns, 0.0f);
  for (int s = 0; s < Ns; ++s) {
    for (int j = 0; j <= Ls; ++j) b[(Ls + 1) * s + j] = rng.uniform(-0.5f, 0.5f);
    const Vec as = stable_denominator(rng, Ls, rmax);
    for (int j = 0; j < Ls; ++j) a[Ls * s + j] = as[j];
  }
}

// ---------------------------------------------------------------- qvfilt, qvfltr

struct DirectCase {
  int nb, na;
  bool fir_a;  // na = 1 with a(1) = 0, the FIR form of the demonstrations
};

// Numerator and denominator of a case; the denominator is kept small enough to be stable.
void direct_filter(ref::Rng& rng, const DirectCase& c, Vec& b, Vec& a) {
  b = rng.reals(c.nb >= 0 ? c.nb + 1 : 0, -0.5f, 0.5f);
  a = rng.reals(c.na > 0 ? c.na : 0, -0.45f / std::max(c.na, 1), 0.45f / std::max(c.na, 1));
  if (c.fir_a) a[0] = 0.0f;
}

// Runs a filter and its straightforward order over x in two calls cut at `cut`, from the
// same state px0, py0; both must give the same error code, output and final state, bit for
// bit. run(in, out, n, px, py) returns the error code; in-place filters write to in, the
// others to out, which is prefilled so that unwritten entries show.
template <class Fast, class Slow>
void check_split(const char* name, bool in_place, Fast fast, Slow slow_run, const Vec& x, int cut,
                 const Vec& px0, const Vec& py0) {
  const int N = static_cast<int>(x.size());
  const int parts[2][2] = {{0, cut}, {cut, N - cut}};
  Vec xf = x, xs = x, yf(N, -777.0f), ys(N, -777.0f), pxf = px0, pyf = py0, pxs = px0, pys = py0;
  for (const auto& p : parts) {
    float* of = (in_place ? xf.data() : yf.data()) + p[0];
    float* os = (in_place ? xs.data() : ys.data()) + p[0];
    const int e = fast(in_place ? of : x.data() + p[0], of, p[1], pxf.data(), pyf.data());
    const int es = slow_run(in_place ? os : x.data() + p[0], os, p[1], pxs.data(), pys.data());
    ASSERT_EQ(e, es) << name << " part at " << p[0];
    if (es != 0) break;
  }
  const std::string n(name);
  EXPECT_TRUE(in_place ? SameBits((n + " x").c_str(), xf, xs) : SameBits((n + " y").c_str(), yf, ys));
  EXPECT_TRUE(SameBits((n + " px").c_str(), pxf, pxs));
  EXPECT_TRUE(SameBits((n + " py").c_str(), pyf, pys));
}

// qvfilt and qvfltr against the straightforward order, split at `cut`.
void check_direct_split(const Vec& b, const Vec& a, int nb, int na, const Vec& x, int cut,
                        const Vec& px0, const Vec& py0) {
  const float* B = b.data();
  const float* A = a.data();
  check_split("qvfilt", true,
      [&](const float*, float* o, int n, float* px, float* py) {
        int e = -1;
        qvfilt(B, A, nb, na, o, n, px, py, e);
        return e;
      },
      [&](const float*, float* o, int n, float* px, float* py) { return slow::filt(B, A, nb, na, o, n, px, py); },
      x, cut, px0, py0);
  check_split("qvfltr", false,
      [&](const float* in, float* o, int n, float* px, float* py) {
        int e = -1;
        qvfltr(B, A, nb, na, in, n, o, px, py, e);
        return e;
      },
      [&](const float* in, float* o, int n, float* px, float* py) { return slow::fltr(B, A, nb, na, in, n, o, px, py); },
      x, cut, px0, py0);
}

// Lengths around the vector tile (8 or 4 lanes, up to 64 outputs) and the block (1024).
const int kLengths[] = {1, 2, 7, 8, 9, 31, 63, 64, 65, 100, 1023, 1024, 1025, 2 * kBlock + 77};

TEST(FastDirect, BlocksEqualSampleBySampleOverLengthsCutsAndStates) {
  // nb < 0 (no numerator), gains, short and long FIR, the a(1) = 0 form, recursions of
  // orders 1 to 8 (register paths) and 9, 12 (general path), and numerators longer than a
  // block.
  const DirectCase cases[] = {{-1, 2, false}, {0, 0, false}, {0, 1, false}, {1, 1, false},
                              {2, 2, false},  {7, 0, false}, {31, 3, false}, {99, 1, true},
                              {100, 2, false}, {130, 5, false}, {1500, 1, true}, {3500, 0, false},
                              {4, 4, false},  {8, 8, false}, {2, 6, false}, {12, 7, false},
                              {-1, 8, false}, {3, 9, false}, {20, 12, false}};
  ref::Rng rng(2024);
  for (const DirectCase& c : cases) {
    Vec b, a;
    direct_filter(rng, c, b, a);
    for (int N : kLengths) {
      if (c.nb > 1000 && N < 1000) continue;  // the long numerators need long records only
      SCOPED_TRACE(testing::Message() << "nb=" << c.nb << " na=" << c.na << " N=" << N);
      const Vec x = rng.reals(N);
      const Vec px0 = rng.reals(c.nb >= 0 ? c.nb + 1 : 1);
      const Vec py0 = rng.reals(c.na > 0 ? c.na : 1, -0.5f, 0.5f);
      for (int cut : {0, 1, N / 3, N - 1}) {
        if (cut < 0 || cut > N) continue;
        SCOPED_TRACE(cut);
        check_direct_split(b, a, c.nb, c.na, x, cut, px0, py0);
      }
    }
  }
}

// The stop at every position of the first block and around the first block boundary: a spike
// at sample f makes that output exceed 1e10 while every earlier one stays small. The record,
// px and py on return must be what the straightforward loop leaves, with the state carried in
// from an earlier call.
TEST(FastDirect, StopAtEveryPositionOfABlockLeavesTheDefinedState) {
  ref::Rng rng(77);
  const DirectCase cases[] = {{99, 1, true}, {3, 2, false}, {0, 0, false}, {8, 8, false}};
  for (const DirectCase& c : cases) {
    Vec b, a;
    direct_filter(rng, c, b, a);
    b[0] = 0.5f;  // the spike passes straight to its own output
    const Vec px0 = rng.reals(c.nb + 1);
    const Vec py0 = rng.reals(c.na > 0 ? c.na : 1, -0.5f, 0.5f);
    for (int f = 0; f < kBlock + 80; ++f) {
      SCOPED_TRACE(testing::Message() << "nb=" << c.nb << " stop at " << f);
      Vec x = rng.reals(f + 150);
      x[f] = (f % 2 ? -1.0f : 1.0f) * 1.0e12f;
      check_direct_split(b, a, c.nb, c.na, x, f % 3 == 0 ? f / 2 : 0, px0, py0);
      if (HasFailure()) return;
    }
  }
}

// An unstable recursion that grows into the stop, and signed zeros and NaNs in the data: the
// block sums must reproduce the sign of zero (0 + -0 is +0) and let a NaN pass the stop test
// and spread through a(1) = 0 exactly as the sample loop does.
TEST(FastDirect, GrowthSignedZerosAndNaNsFollowTheSampleLoop) {
  const float qnan = std::numeric_limits<float>::quiet_NaN();
  {
    const Vec b = {1.0f, 0.5f}, a = {-2.1f, 1.0f};
    Vec x(300, 0.0f);
    x[5] = 1.0f;
    check_direct_split(b, a, 1, 2, x, 17, Vec(2, 0.0f), Vec(2, 0.0f));
  }
  {
    const Vec b = {1.0f, -0.0f, 2.0f}, a = {0.0f};
    Vec x(200);
    for (int i = 0; i < 200; ++i) x[i] = i % 7 == 3 ? -1.0f : (i % 5 == 1 ? 0.0f : -0.0f);
    x[90] = qnan;
    check_direct_split(b, a, 2, 1, x, 41, Vec(3, -0.0f), Vec(1, -0.0f));
    const Vec am = {-0.0f};
    check_direct_split(b, am, 2, 1, x, 0, Vec(3, 0.0f), Vec(1, 1.0f));
    check_direct_split({1.0f}, {}, 0, 0, x, 3, Vec(1, 0.0f), Vec(1, 0.0f));
  }
}

// The numerator kernels on their own (the 32-byte form where the processor has it, the
// 16-byte one in the run with QVDSP_SIMD=sse2): every output, tile remainder and tap range
// (inside the record, straddling its start, inside the past inputs) must give the scalar
// sum's bits.
TEST(FastDirect, NumeratorKernelsOfEveryWidthGiveTheScalarSums) {
  ref::Rng rng(99);
  for (int nb : {0, 1, 5, 33, 99, 130}) {
    const Vec b = rng.reals(nb + 1), hist = rng.reals(nb + 1), cur = rng.reals(600);
    for (int i0 : {0, 3, 50, 200}) {
      for (int n : {1, 5, 64, 71, 333}) {
        SCOPED_TRACE(testing::Message() << "nb=" << nb << " i0=" << i0 << " n=" << n);
        Vec want(n), dispatched(n);
        for (int i = 0; i < n; ++i) {
          float acc = 0.0f;
          for (int j = 0; j <= nb; ++j) {
            const int m = i0 + i - j;
            acc = acc + b[j] * (m >= 0 ? cur[m] : hist[nb + m]);
          }
          want[i] = acc;
        }
        qv::detail::fir_block(b.data(), nb, cur.data(), hist.data(), i0, n, dispatched.data());
        EXPECT_TRUE(SameBits("dispatched", dispatched, want));
      }
    }
  }
}

// ---------------------------------------------------------------- qvcflt

void check_cascade_split(const Vec& b, const Vec& a, int Ls, int Ns, const Vec& x, int cut,
                         const Vec& px0, const Vec& py0) {
  const float* B = b.data();
  const float* A = a.data();
  check_split("qvcflt", true,
      [&](const float*, float* o, int n, float* px, float* py) {
        int e = -1;
        qvcflt(B, A, Ls, Ns, o, n, px, py, e);
        return e;
      },
      [&](const float*, float* o, int n, float* px, float* py) { return slow::cflt(B, A, Ls, Ns, o, n, px, py); },
      x, cut, px0, py0);
}

void check_bank_split(const Vec& b, const Vec& a, int Ls, int Ns, const Vec& x, int cut,
                      const Vec& px0, const Vec& py0) {
  const float* B = b.data();
  const float* A = a.data();
  check_split("qvpflt", false,
      [&](const float* in, float* o, int n, float* px, float* py) {
        int e = -1;
        qvpflt(B, A, Ls, Ns, in, n, o, px, py, e);
        return e;
      },
      [&](const float* in, float* o, int n, float* px, float* py) { return slow::pflt(B, A, Ls, Ns, in, n, o, px, py); },
      x, cut, px0, py0);
}

// Section orders 0..5 (register kernels for 1..4), one to nine sections (groups of four and a
// remainder), records long enough for the interleaved cascade and short ones that are not,
// cut in two with the state carried, from a nonzero state.
TEST(FastSections, CascadeAndBankEqualSectionBySectionOverOrdersCountsAndCuts) {
  ref::Rng rng(31);
  for (int Ls : {0, 1, 2, 3, 4, 5}) {
    for (int Ns : {1, 2, 3, 4, 5, 9}) {
      Vec b, a;
      random_sections(rng, Ls, Ns, 0.95, b, a);
      for (int N : {1, 15, 16, 63, 64, 65, 1000, 5003}) {
        SCOPED_TRACE(testing::Message() << "Ls=" << Ls << " Ns=" << Ns << " N=" << N);
        const Vec x = rng.reals(N);
        const Vec px0 = rng.reals((Ls + 1) * Ns, -0.5f, 0.5f);
        const Vec py0 = rng.reals(Ls * Ns + 1, -0.5f, 0.5f);
        for (int cut : {0, N / 2, N - 1}) {
          SCOPED_TRACE(cut);
          check_cascade_split(b, a, Ls, Ns, x, cut, px0, py0);
          check_bank_split(b, a, Ls, Ns, x, cut, px0, py0);
        }
      }
    }
  }
}

// The stop in each section at every position of a stretch of the record: section s passes
// its input through scaled by 1, except for a gain of 100 in the stopping section, and the
// record carries one spike of 1e9, so exactly section s overflows, at the spike.
TEST(FastSections, StopInEverySectionAtEveryPositionLeavesTheDefinedState) {
  ref::Rng rng(5);
  constexpr int Ls = 2, Ns = 3;
  for (int stop = 1; stop <= Ns; ++stop) {
    Vec b, a;
    random_sections(rng, Ls, Ns, 0.9, b, a);
    for (int s = 0; s < Ns; ++s) {
      b[(Ls + 1) * s] = s + 1 == stop ? 100.0f : 1.0f;
      b[(Ls + 1) * s + 1] = b[(Ls + 1) * s + 2] = 0.0f;
      a[Ls * s] = a[Ls * s + 1] = 0.0f;
    }
    for (int f = 0; f < 300; ++f) {
      SCOPED_TRACE(testing::Message() << "section " << stop << " stops at " << f);
      Vec x = rng.reals(f + 120);
      x[f] = 1.0e9f;
      const Vec px0 = rng.reals((Ls + 1) * Ns), py0 = rng.reals(Ls * Ns, -0.1f, 0.1f);
      check_cascade_split(b, a, Ls, Ns, x, 0, px0, py0);
      check_bank_split(b, a, Ls, Ns, x, f % 2 ? f / 2 : 0, px0, py0);
      if (HasFailure()) return;
    }
  }
  // Resonant sections whose growth rather than a spike reaches the stop, in a bank of six
  // (the bank reruns in order after its interleaved pass saw the stop).
  Vec b, a;
  random_sections(rng, Ls, 6, 0.9, b, a);
  a[Ls * 4] = -2.0f;  // section 5: a double pole at z = 1
  a[Ls * 4 + 1] = 1.0f;
  check_bank_split(b, a, Ls, 6, rng.reals(3000), 1000, Vec(18, 0.0f), Vec(12, 0.0f));
  check_cascade_split(b, a, Ls, 6, rng.reals(3000), 1000, Vec(18, 0.0f), Vec(12, 0.0f));
}

// Largest |output| of any section of the cascade, run in the defined order one section at a
// time (the records measured here stay below the stop).
double cascade_peak(const Vec& b, const Vec& a, int Ls, int Ns, Vec x, Vec px, Vec py) {
  double peak = 0.0;
  for (int s = 0; s < Ns; ++s) {
    const int e = slow::cflt(&b[(Ls + 1) * s], &a[Ls * s], Ls, 1, x.data(), static_cast<int>(x.size()),
                             px.data() + (Ls + 1) * s, py.data() + Ls * s);
    EXPECT_EQ(e, 0) << "peak measured past the stop";
    for (float v : x) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  }
  return peak;
}

// The bound that lets the cascade run interleaved claims every section output stays below
// 1e9. Scaling records so that the true peak is 1.5e9 (above that claim, below the stop)
// must make it refuse, for resonant sections up to radius 0.999 and random states; the
// refusal must not be wholesale, so moderate data on the same sections must pass.
TEST(FastSections, InterleavingBoundIsSoundAndUseful) {
  using qv::detail::cascade_within_limit;
  ref::Rng rng(123);
  int cleared = 0, cases = 0;
  for (int Ls : {1, 2, 3, 4}) {
    for (double rmax : {0.5, 0.9, 0.99, 0.999}) {
      for (int trial = 0; trial < 6; ++trial) {
        const int Ns = 1 + trial % 4, N = 4000;
        Vec b, a;
        random_sections(rng, Ls, Ns, rmax, b, a);
        Vec x = rng.reals(N), px = rng.reals((Ls + 1) * Ns), py = rng.reals(Ls * Ns);
        const double peak = cascade_peak(b, a, Ls, Ns, x, px, py);
        ASSERT_GT(peak, 0.0);
        ++cases;
        if (cascade_within_limit(b.data(), a.data(), Ls, Ns, x.data(), N, px.data(), py.data(), 1 << 16)) {
          ++cleared;
          EXPECT_LE(peak, 1.0e9);
        }
        const float scale = static_cast<float>(1.5e9 / peak);
        for (float& v : x) v *= scale;
        for (float& v : px) v *= scale;
        for (float& v : py) v *= scale;
        const double scaled_peak = cascade_peak(b, a, Ls, Ns, x, px, py);
        if (scaled_peak > 1.0e9) {
          EXPECT_FALSE(cascade_within_limit(b.data(), a.data(), Ls, Ns, x.data(), N, px.data(),
                                            py.data(), 1 << 16))
              << "Ls=" << Ls << " rmax=" << rmax << " trial=" << trial << " peak=" << scaled_peak;
        }
      }
    }
  }
  EXPECT_GT(cleared, cases / 2);
  // Never cleared: an unstable section, a NaN or an infinity in the record.
  Vec b = {1.0f, 0.0f, 0.0f}, a = {-2.0f, 1.0f}, x(100, 1.0f), px(3, 0.0f), py(2, 0.0f);
  EXPECT_FALSE(cascade_within_limit(b.data(), a.data(), 2, 1, x.data(), 100, px.data(), py.data(), 1 << 16));
  a = {-1.0f, 0.5f};
  EXPECT_TRUE(cascade_within_limit(b.data(), a.data(), 2, 1, x.data(), 100, px.data(), py.data(), 1 << 16));
  x[50] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(cascade_within_limit(b.data(), a.data(), 2, 1, x.data(), 100, px.data(), py.data(), 1 << 16));
  x[50] = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(cascade_within_limit(b.data(), a.data(), 2, 1, x.data(), 100, px.data(), py.data(), 1 << 16));
  // Nor a NaN in the state, which a maximum by std::fmax would drop.
  x[50] = 1.0f;
  px[1] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(cascade_within_limit(b.data(), a.data(), 2, 1, x.data(), 100, px.data(), py.data(), 1 << 16));
  px[1] = 0.0f;
  py[1] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(cascade_within_limit(b.data(), a.data(), 2, 1, x.data(), 100, px.data(), py.data(), 1 << 16));
}

// Records scaled so that the cascade's true peak sits just below and just above the stop, on
// resonant sections: whichever path runs, the result is the straightforward one.
TEST(FastSections, CascadeNearTheStopFollowsTheDefinedOrder) {
  ref::Rng rng(8);
  for (double rmax : {0.9, 0.999}) {
    for (int trial = 0; trial < 4; ++trial) {
      constexpr int Ls = 2, Ns = 3, N = 3000;
      Vec b, a;
      random_sections(rng, Ls, Ns, rmax, b, a);
      const Vec x0 = rng.reals(N), px0(3 * Ns, 0.0f), py0(2 * Ns, 0.0f);
      const double peak = cascade_peak(b, a, Ls, Ns, x0, px0, py0);
      for (double target : {1e8, 0.99e10, 1.01e10, 1e11}) {
        SCOPED_TRACE(testing::Message() << "rmax=" << rmax << " trial=" << trial << " peak " << target);
        Vec x = x0;
        for (float& v : x) v *= static_cast<float>(target / peak);
        check_cascade_split(b, a, Ls, Ns, x, trial * 700, px0, py0);
      }
    }
  }
}

// ---------------------------------------------------------------- non-finite carried state

// A NaN or an infinity in a state entry the next sample reads makes that sample's output NaN
// or infinite, which stops every filter at sample 0 with its overflow code (the section
// number for the cascade and the bank). Records long enough for the block, interleaved and
// grouped paths, whose bounds must not drop the NaN. The entries overwritten before they are
// read (px(0), the lattice's bs(L)) give a success with a finite state.
TEST(NonFiniteState, StopsEveryFilterAtTheFirstSampleOnEveryPath) {
  enum Kind { kDirect, kSections, kLattice };
  enum Array { kPx, kPy, kBs };
  struct Row {
    const char* name;
    Kind kind;
    int order, count;  // nb = order, na = count; Ls = order, Ns = count; L = order
    Array array;
    int index, section;  // entry px(index), py(index) or bs(index), of section (1-based)
    int code;
  };
  const Row rows[] = {
      {"qvfilt nb=2 na=2 px(1)", kDirect, 2, 2, kPx, 1, 0, 1},
      {"qvfilt nb=2 na=2 px(2)", kDirect, 2, 2, kPx, 2, 0, 1},
      {"qvfilt nb=2 na=2 py(1)", kDirect, 2, 2, kPy, 1, 0, 1},
      {"qvfilt nb=2 na=2 py(2)", kDirect, 2, 2, kPy, 2, 0, 1},
      {"qvfilt nb=2 na=2 px(0), overwritten", kDirect, 2, 2, kPx, 0, 0, 0},
      {"qvfilt nb=99 na=1 px(99)", kDirect, 99, 1, kPx, 99, 0, 1},
      {"qvfilt nb=4 na=4 py(4)", kDirect, 4, 4, kPy, 4, 0, 1},
      {"qvfilt nb=8 na=8 py(8)", kDirect, 8, 8, kPy, 8, 0, 1},
      {"qvfilt nb=3500 na=4 px(3000)", kDirect, 3500, 4, kPx, 3000, 0, 1},
      {"qvcflt Ls=2 Ns=2 py(1) of 1", kSections, 2, 2, kPy, 1, 1, 1},
      {"qvcflt Ls=2 Ns=2 px(1) of 1", kSections, 2, 2, kPx, 1, 1, 1},
      {"qvcflt Ls=2 Ns=2 py(2) of 2", kSections, 2, 2, kPy, 2, 2, 2},
      {"qvcflt Ls=2 Ns=2 px(2) of 2", kSections, 2, 2, kPx, 2, 2, 2},
      {"qvcflt Ls=2 Ns=2 px(0) of 1, overwritten", kSections, 2, 2, kPx, 0, 1, 0},
      {"qvcflt Ls=1 Ns=5 py(1) of 5", kSections, 1, 5, kPy, 1, 5, 5},
      {"qvcflt Ls=4 Ns=3 py(4) of 3", kSections, 4, 3, kPy, 4, 3, 3},
      {"qvcflt Ls=4 Ns=3 px(3) of 2", kSections, 4, 3, kPx, 3, 2, 2},
      {"qvcflt Ls=5 Ns=2 px(5) of 2", kSections, 5, 2, kPx, 5, 2, 2},
      {"qvlatf L=4 bs(0)", kLattice, 4, 0, kBs, 0, 0, 1},
      {"qvlatf L=4 bs(3)", kLattice, 4, 0, kBs, 3, 0, 1},
      {"qvlatf L=4 bs(4), overwritten", kLattice, 4, 0, kBs, 4, 0, 0},
  };
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  auto all_finite = [](const Vec& v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
  };
  ref::Rng rng(404);
  for (const Row& r : rows) {
    for (float bad : values) {
      for (int N : {64, 2000}) {
        SCOPED_TRACE(testing::Message() << r.name << " = " << bad << ", N=" << N);
        Vec x(N, 1.0f);
        if (N > 64) x = rng.reals(N);
        if (r.kind == kDirect) {
          Vec b, a;
          direct_filter(rng, {r.order, r.count, false}, b, a);
          Vec px = rng.reals(r.order + 1), py = rng.reals(r.count, -0.5f, 0.5f);
          (r.array == kPx ? px : py)[r.array == kPx ? r.index : r.index - 1] = bad;
          Vec xs = x, pxs = px, pys = py, ys(N);
          ASSERT_EQ(slow::filt(b.data(), a.data(), r.order, r.count, xs.data(), N, pxs.data(), pys.data()), r.code);
          Vec pxr = px, pyr = py;
          ASSERT_EQ(slow::fltr(b.data(), a.data(), r.order, r.count, x.data(), N, ys.data(), pxr.data(), pyr.data()), r.code);
          check_direct_split(b, a, r.order, r.count, x, 0, px, py);
          if (r.code == 0) {
            EXPECT_TRUE(all_finite(pxs) && all_finite(pys) && all_finite(xs));
          }
        } else if (r.kind == kSections) {
          const int Ls = r.order, Ns = r.count;
          Vec b, a;
          random_sections(rng, Ls, Ns, 0.9, b, a);
          if (Ls == 2) {  // the sections of the report: b = (0.5, 0.25, 0.125), a = (-0.5, 0.25)
            for (int s = 0; s < Ns; ++s) {
              b[3 * s] = 0.5f, b[3 * s + 1] = 0.25f, b[3 * s + 2] = 0.125f;
              a[2 * s] = -0.5f, a[2 * s + 1] = 0.25f;
            }
          }
          Vec px((Ls + 1) * Ns, 0.0f), py(Ls * Ns, 0.0f);
          if (r.array == kPx) px[(Ls + 1) * (r.section - 1) + r.index] = bad;
          else py[Ls * (r.section - 1) + r.index - 1] = bad;
          Vec xs = x, pxs = px, pys = py, ys(N);
          ASSERT_EQ(slow::cflt(b.data(), a.data(), Ls, Ns, xs.data(), N, pxs.data(), pys.data()), r.code);
          Vec pxp = px, pyp = py;
          ASSERT_EQ(slow::pflt(b.data(), a.data(), Ls, Ns, x.data(), N, ys.data(), pxp.data(), pyp.data()), r.code);
          check_cascade_split(b, a, Ls, Ns, x, 0, px, py);
          check_bank_split(b, a, Ls, Ns, x, 0, px, py);
          if (r.code == 0) {
            EXPECT_TRUE(all_finite(pxs) && all_finite(pys) && all_finite(xs));
          }
        } else {
          const int L = r.order;
          const Vec k = rng.reals(L, -0.7f, 0.7f), c = rng.reals(L + 1);
          Vec bs = rng.reals(L + 1);
          bs[r.index] = bad;
          Vec xs = x, bss = bs;
          ASSERT_EQ(slow::latf(k.data(), c.data(), L, xs.data(), N, bss.data()), r.code);
          Vec xf = x, bsf = bs;
          int e = -1;
          qvlatf(k.data(), c.data(), L, xf.data(), N, bsf.data(), e);
          EXPECT_EQ(e, r.code);
          EXPECT_TRUE(SameBits("qvlatf x", xf, xs));
          EXPECT_TRUE(SameBits("qvlatf bs", bsf, bss));
          if (r.code == 0) {
            EXPECT_TRUE(all_finite(bsf) && all_finite(xf));
          }
        }
      }
    }
  }
}

}  // namespace
