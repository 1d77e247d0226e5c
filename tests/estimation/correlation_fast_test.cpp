// The fast correlation and convolution give, bit for bit, what the defined order
// (dsp/reference: forward transforms, the bin-by-bin product divided by n, the inverse) gives,
// and their block scans find the same first and last nonzero elements as an
// element-by-element scan: signed zeros count as zero, subnormals and NaN as nonzero.
#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "dsp/detail/corr_body.hpp"
#include "dsp/reference/reference.hpp"
#include "support/reference.hpp"

namespace {

// Correlation (Conj) or convolution in the defined order (dsp/reference); x != y or
// x == y. The records of these tables pass the wrap-around check with M = 0.
template <class T, bool Conj>
void reference(T* x, T* y, int n) {
  int e = -1;
  if constexpr (!Conj)
    qv::reference::qvconv(x, y, n + 1, 0, e);
  else if constexpr (sizeof(T) == sizeof(float))
    qv::reference::qvcorr(x, y, n + 1, 1, 0, e);
  else
    qv::reference::qvdcor(x, y, n + 1, 1, 0, e);
  EXPECT_EQ(e, 0) << "the defined order refused the record";
}

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Records of n+2 elements: data on the first half, zero padding after.
template <class T>
std::vector<T> record(int n, ref::Rng& g) {
  std::vector<T> v(n + 2, T(0));
  for (int i = 0; i < n / 2; ++i) v[i] = static_cast<T>(g.uniform_d(-4.0, 4.0));
  return v;
}

template <class T>
class CorrFast : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(CorrFast, Precisions);

TYPED_TEST(CorrFast, AutoAndCrossMatchTheStraightforwardOrder) {
  using T = TypeParam;
  for (int n : {4, 8, 16, 64, 1024, 1 << 14}) {
    SCOPED_TRACE(n);
    ref::Rng g(static_cast<unsigned>(n));
    const auto xs = record<T>(n, g), ys = record<T>(n, g);
    const int M = n / 2 - 1;
    int e = -1;

    auto x = xs, y = ys, rx = xs, ry = ys;
    if constexpr (std::is_same_v<T, float>)
      qvcorr(x.data(), y.data(), n + 1, 1, M, e);
    else
      qvdcor(x.data(), y.data(), n + 1, 1, M, e);
    ASSERT_EQ(e, 0);
    reference<T, true>(rx.data(), ry.data(), n);
    EXPECT_TRUE(same_bits(x, rx)) << "cross";
    EXPECT_TRUE(same_bits(y, ry)) << "second array's spectrum";

    x = xs;
    rx = xs;
    if constexpr (std::is_same_v<T, float>)
      qvcorr(x.data(), x.data(), n + 1, 0, M, e);
    else
      qvdcor(x.data(), x.data(), n + 1, 0, M, e);
    ASSERT_EQ(e, 0);
    reference<T, true>(rx.data(), rx.data(), n);
    EXPECT_TRUE(same_bits(x, rx)) << "auto";
  }
}

TEST(QvconvFast, MatchesTheStraightforwardOrder) {
  for (int n : {4, 8, 32, 4096}) {
    SCOPED_TRACE(n);
    ref::Rng g(static_cast<unsigned>(n) + 7);
    const auto xs = record<float>(n, g), hs = record<float>(n, g);
    int e = -1;
    auto x = xs, h = hs, rx = xs, rh = hs;
    qvconv(x.data(), h.data(), n + 1, 0, e);
    ASSERT_EQ(e, 0);
    reference<float, false>(rx.data(), rh.data(), n);
    EXPECT_TRUE(same_bits(x, rx)) << "two records";
    EXPECT_TRUE(same_bits(h, rh)) << "second array's spectrum";

    x = xs;
    rx = xs;
    qvconv(x.data(), x.data(), n + 1, 0, e);
    ASSERT_EQ(e, 0);
    reference<float, false>(rx.data(), rx.data(), n);
    EXPECT_TRUE(same_bits(x, rx)) << "self-convolution";
  }
}

// The vector products (32-byte where the processor has them, 16-byte in the run with
// QVDSP_SIMD=sse2) against the scalar order, on bin counts that leave tails, with
// subnormal, huge and signed-zero values, and with a == b as in the autocorrelation.
template <class T, bool Conj>
void check_product(int bins) {
  SCOPED_TRACE(bins);
  ref::Rng g(static_cast<unsigned>(bins));
  std::vector<T> a(2 * bins), b(2 * bins);
  const T special[] = {-T(0), std::numeric_limits<T>::denorm_min(), T(1e30), T(-7e-30)};
  for (int i = 0; i < 2 * bins; ++i) {
    a[i] = i % 5 == 2 ? special[(i / 5) % 4] : static_cast<T>(g.uniform_d(-9.0, 9.0));
    b[i] = i % 7 == 1 ? special[(i / 7) % 4] : static_cast<T>(g.uniform_d(-9.0, 9.0));
  }
  const T scale = T(64);
  auto got = a, want = a;
  qv::detail::spectral_product<Conj>(got.data(), b.data(), bins, scale);
  if constexpr (Conj) qv::detail::corr_product_tail(want.data(), b.data(), 0, bins, scale);
  else qv::detail::conv_product_tail(want.data(), b.data(), 0, bins, scale);
  EXPECT_TRUE(same_bits(got, want)) << "two arrays";
  got = a;
  want = a;
  qv::detail::spectral_product<Conj>(got.data(), got.data(), bins, scale);
  if constexpr (Conj) qv::detail::corr_product_tail(want.data(), want.data(), 0, bins, scale);
  else qv::detail::conv_product_tail(want.data(), want.data(), 0, bins, scale);
  EXPECT_TRUE(same_bits(got, want)) << "one array";
}

TEST(CorrProducts, VectorProductsMatchTheScalarOrder) {
  for (int bins : {1, 2, 3, 5, 17, 513}) {
    check_product<float, true>(bins);
    check_product<float, false>(bins);
    check_product<double, true>(bins);
    check_product<double, false>(bins);
  }
}

// Every length up to a few blocks, one marked element at every position over a
// background of signed zeros; the marks are the values a bitwise test could misjudge.
template <class T>
void check_scans() {
  const T marks[] = {T(1), -std::numeric_limits<T>::denorm_min(),
                     std::numeric_limits<T>::quiet_NaN(), -std::numeric_limits<T>::infinity()};
  for (int n = 0; n <= 40; ++n) {
    std::vector<T> v(n + 1);
    for (int i = 0; i < n; ++i) v[i] = i % 3 == 0 ? -T(0) : T(0);
    EXPECT_EQ(qv::detail::first_nonzero(v.data(), n), n) << n;
    EXPECT_EQ(qv::detail::last_nonzero(v.data(), n), -1) << n;
    for (const T mark : marks) {
      for (int p = 0; p < n; ++p) {
        const T keep = v[p];
        v[p] = mark;
        EXPECT_EQ(qv::detail::first_nonzero(v.data(), n), p) << n << " " << p;
        EXPECT_EQ(qv::detail::last_nonzero(v.data(), n), p) << n << " " << p;
        v[p] = keep;
      }
    }
  }
  // Several nonzero elements: the scans stop at the outermost ones.
  std::vector<T> v(64, T(0));
  v[9] = T(2);
  v[20] = T(3);
  v[50] = T(4);
  EXPECT_EQ(qv::detail::first_nonzero(v.data(), 64), 9);
  EXPECT_EQ(qv::detail::last_nonzero(v.data(), 64), 50);
}

TEST(CorrScans, BlockScansMatchTheElementScan) {
  check_scans<float>();
  check_scans<double>();
}

// The wrap-around limit M <= n-1-j1+k0 at a first nonzero of y and last nonzero of x
// that a block scan reaches only after skipping whole zero blocks.
TEST(CorrScans, WrapAroundLimitAfterLongZeroRuns) {
  const int n = 256;
  for (int j1 : {100, 159, 160, 200}) {
    for (int k0 : {0, 31, 33, 90}) {
      SCOPED_TRACE(::testing::Message() << "j1 " << j1 << " k0 " << k0);
      const int limit = n - 1 - j1 + k0;
      for (int M : {limit, limit + 1}) {
        if (M >= n) continue;
        std::vector<float> x(n + 2, 0.0f), y(n + 2, 0.0f);
        x[j1] = 1.0f;
        y[k0] = -1.0f;
        int e = -1;
        qvcorr(x.data(), y.data(), n + 1, 1, M, e);
        EXPECT_EQ(e, M <= limit ? 0 : 3) << M;
      }
    }
  }
}

}  // namespace
