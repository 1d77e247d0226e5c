// Gram polynomials, the orthogonal-polynomial fit and its conversion to powers of t.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <qvdsp/qv.hpp>

#include "support/reference.hpp"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::FloatEq;
using ::testing::FloatNear;
using ::testing::Pointwise;

// Row i of a column-stored (L+1)x(L+1) matrix.
std::vector<float> row(const std::vector<float>& A, int L, int i) {
  std::vector<float> r(L + 1);
  for (int j = 0; j <= L; ++j) r[j] = A[i + (L + 1) * j];
  return r;
}

TEST(Gram, TableForFivePoints) {
  std::vector<float> A(9, -1.0f);
  qvgram(5, 2, A.data());
  EXPECT_THAT(row(A, 2, 0), ElementsAreArray({1.0f, 0.0f, 0.0f}));
  EXPECT_THAT(row(A, 2, 1), ElementsAreArray({1.0f, -0.5f, 0.0f}));
  EXPECT_THAT(row(A, 2, 2), ElementsAreArray({1.0f, -1.5f, 0.5f}));
}

// The polynomials of the table are orthogonal over k = 0..N-1 and start at 1.
TEST(Gram, PolynomialsAreOrthogonal) {
  const int N = 12, L = 5;
  std::vector<float> A((L + 1) * (L + 1));
  qvgram(N, L, A.data());
  std::vector<std::vector<long double>> G(L + 1, std::vector<long double>(N));
  for (int i = 0; i <= L; ++i)
    for (int k = 0; k < N; ++k) {
      long double g = 0, ff = 1;
      for (int j = 0; j <= i; ++j) {
        g += A[i + (L + 1) * j] * ff;
        ff *= k - j;
      }
      G[i][k] = g;
    }
  for (int i = 0; i <= L; ++i) {
    EXPECT_NEAR(static_cast<double>(G[i][0]), 1.0, 1e-6);
    long double norm_i = 0;
    for (int k = 0; k < N; ++k) norm_i += G[i][k] * G[i][k];
    for (int l = 0; l < i; ++l) {
      long double dot = 0, norm_l = 0;
      for (int k = 0; k < N; ++k) {
        dot += G[i][k] * G[l][k];
        norm_l += G[l][k] * G[l][k];
      }
      // Normalised inner product; the float coefficients leave a few 1e-6.
      EXPECT_NEAR(static_cast<double>(dot / std::sqrt(norm_i * norm_l)), 0.0, 2e-5)
          << "degrees " << i << ", " << l;
    }
  }
}

// Degrees that do not exist on N points, where (N-1)^(j) = 0, give 0 entries rather
// than a division by zero.
TEST(Gram, DegreesBeyondThePointsStayFinite) {
  std::vector<float> A(16, -1.0f);
  qvgram(2, 3, A.data());
  for (float a : A) EXPECT_TRUE(std::isfinite(a));
  EXPECT_THAT(row(A, 3, 1), ElementsAreArray({1.0f, -2.0f, 0.0f, 0.0f}));
  EXPECT_EQ(A[2 + 4 * 2], 0.0f);
  EXPECT_EQ(A[3 + 4 * 3], 0.0f);
}

// Exact signed Stirling numbers of the first kind from the expansion of the falling
// factorial k(k-1)...(k-i+1) as a polynomial in 64-bit integers.
std::vector<std::vector<std::int64_t>> stirling_exact(int L) {
  std::vector<std::vector<std::int64_t>> s(L + 1);
  std::vector<std::int64_t> poly{1};
  for (int i = 0; i <= L; ++i) {
    s[i] = poly;
    std::vector<std::int64_t> next(poly.size() + 1, 0);
    for (std::size_t j = 0; j < poly.size(); ++j) {
      next[j + 1] += poly[j];
      next[j] -= static_cast<std::int64_t>(i) * poly[j];
    }
    poly = next;
  }
  return s;
}

TEST(Stirling, RowsOfDegreeFour) {
  std::vector<float> A(25, -9.0f);
  qvstir(4, A.data());
  EXPECT_THAT(row(A, 4, 0), ElementsAreArray({1.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_THAT(row(A, 4, 1), ElementsAreArray({0.0f, 1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_THAT(row(A, 4, 2), ElementsAreArray({0.0f, -1.0f, 1.0f, 0.0f, 0.0f}));
  EXPECT_THAT(row(A, 4, 3), ElementsAreArray({0.0f, 2.0f, -3.0f, 1.0f, 0.0f}));
  EXPECT_THAT(row(A, 4, 4), ElementsAreArray({0.0f, -6.0f, 11.0f, -6.0f, 1.0f}));
}

// Exact wherever the number fits in a float's 24-bit significand; beyond that within
// the rounding of a few recurrence steps.
TEST(Stirling, AgainstExactNumbers) {
  const int L = 14;
  const auto s = stirling_exact(L);
  std::vector<float> A((L + 1) * (L + 1), -9.0f);
  qvstir(L, A.data());
  for (int i = 0; i <= L; ++i)
    for (int j = 0; j <= L; ++j) {
      const std::int64_t want = j <= i ? s[i][j] : 0;
      const float got = A[i + (L + 1) * j];
      if (std::llabs(want) < (1LL << 24))
        EXPECT_EQ(got, static_cast<float>(want)) << "s(" << i << "," << j << ")";
      else
        EXPECT_NEAR(got / static_cast<double>(want), 1.0, 8 * FLT_EPSILON)
            << "s(" << i << "," << j << ")";
    }
  // L = 0 is the single entry s(0, 0) = 1.
  float one = -9.0f;
  qvstir(0, &one);
  EXPECT_EQ(one, 1.0f);
}

// ---- The whole fit ------------------------------------------------------------------

TEST(OrthPoly, ExactParabola) {
  const std::vector<float> x{1, 6, 17, 34, 57};  // 1 + 2k + 3k^2, k = 0..4
  std::vector<float> b(3), c(3), A(9);
  int ierror = -9;
  qvpoly(1.0f, x.data(), 5, 2, b.data(), c.data(), A.data(), ierror);
  ASSERT_EQ(ierror, 0);
  EXPECT_THAT(b, Pointwise(FloatNear(2e-5f), {1.0f, 2.0f, 3.0f}));
  EXPECT_THAT(c, Pointwise(FloatNear(2e-5f), {23.0f, -28.0f, 6.0f}));
  // On success A holds the Stirling table.
  EXPECT_THAT(row(A, 2, 2), ElementsAreArray({0.0f, -1.0f, 1.0f}));

  qvpoly(0.5f, x.data(), 5, 2, b.data(), c.data(), A.data(), ierror);
  ASSERT_EQ(ierror, 0);
  EXPECT_THAT(b, Pointwise(FloatNear(5e-5f), {1.0f, 4.0f, 12.0f}));
}

TEST(OrthPoly, StraightLineHasNoQuadraticTerm) {
  const std::vector<float> x{0, 1, 2, 3, 4};
  std::vector<float> c(3), A(9);
  int ierror = -9;
  qvorth(x.data(), 5, 2, c.data(), A.data(), ierror);
  ASSERT_EQ(ierror, 0);
  EXPECT_THAT(c, Pointwise(FloatNear(1e-6f), {2.0f, -2.0f, 0.0f}));
}

// Ordinary least-squares polynomial in t = k*T, from the normal equations solved in
// long double by Gaussian elimination with partial pivoting. The abscissas are scaled
// to u = k/(N-1) to keep the system well conditioned; coefficients are mapped back.
std::vector<long double> lsq_poly(const std::vector<float>& x, int L, long double T) {
  const int N = static_cast<int>(x.size());
  const int n = L + 1;
  std::vector<long double> M(n * (n + 1), 0);
  for (int k = 0; k < N; ++k) {
    const long double u = static_cast<long double>(k) / (N - 1);
    std::vector<long double> p(n);
    p[0] = 1;
    for (int i = 1; i < n; ++i) p[i] = p[i - 1] * u;
    for (int r = 0; r < n; ++r) {
      for (int q = 0; q < n; ++q) M[r * (n + 1) + q] += p[r] * p[q];
      M[r * (n + 1) + n] += p[r] * x[k];
    }
  }
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(M[r * (n + 1) + col]) > std::fabs(M[piv * (n + 1) + col])) piv = r;
    for (int q = 0; q <= n; ++q) std::swap(M[col * (n + 1) + q], M[piv * (n + 1) + q]);
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const long double f = M[r * (n + 1) + col] / M[col * (n + 1) + col];
      for (int q = col; q <= n; ++q) M[r * (n + 1) + q] -= f * M[col * (n + 1) + q];
    }
  }
  // x ~ sum a_i u^i with u = t/((N-1)T): b_i = a_i / ((N-1)T)^i.
  std::vector<long double> b(n);
  long double scale = 1;
  for (int i = 0; i < n; ++i) {
    b[i] = M[i * (n + 1) + n] / M[i * (n + 1) + i] / scale;
    scale *= (N - 1) * T;
  }
  return b;
}

TEST(OrthPoly, AgainstOrdinaryLeastSquares) {
  struct Case {
    int N, L;
    float T;
  };
  ref::Rng rng(5);
  for (const Case c : {Case{8, 2, 1.0f}, Case{20, 3, 0.1f}, Case{40, 4, 2.5f},
                       Case{64, 1, 0.01f}}) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " L " << c.L << " T " << c.T);
    const auto x = rng.reals(c.N);
    std::vector<float> b(c.L + 1), cc(c.L + 1), A((c.L + 1) * (c.L + 1));
    int ierror = -9;
    qvpoly(c.T, x.data(), c.N, c.L, b.data(), cc.data(), A.data(), ierror);
    ASSERT_EQ(ierror, 0);
    const auto want = lsq_poly(x, c.L, c.T);
    // Compare the fitted curves over the record; coefficients of high powers are
    // ill-scaled, the fitted values are what the fit promises.
    long double err = 0, ref_norm = 0;
    for (int k = 0; k < c.N; ++k) {
      const long double t = k * static_cast<long double>(c.T);
      long double got = 0, exp = 0, tp = 1;
      for (int i = 0; i <= c.L; ++i) {
        got += b[i] * tp;
        exp += want[i] * tp;
        tp *= t;
      }
      err = std::max(err, std::fabs(got - exp));
      ref_norm = std::max(ref_norm, std::fabs(exp));
    }
    EXPECT_LT(static_cast<double>(err), 3e-5 * static_cast<double>(ref_norm) + 2e-6);
    EXPECT_NEAR(b[0], static_cast<float>(want[0]), 1e-4f);
  }
}

// Orthogonality: each Gram coefficient is the same whatever the highest degree fitted.
TEST(OrthPoly, CoefficientsDoNotDependOnDegree) {
  ref::Rng rng(9);
  const auto x = rng.reals(25);
  std::vector<float> c5(6), A5(36), c2(3), A2(9);
  int e5 = -9, e2 = -9;
  qvorth(x.data(), 25, 5, c5.data(), A5.data(), e5);
  qvorth(x.data(), 25, 2, c2.data(), A2.data(), e2);
  ASSERT_EQ(e5, 0);
  ASSERT_EQ(e2, 0);
  for (int i = 0; i <= 2; ++i) EXPECT_FLOAT_EQ(c5[i], c2[i]) << i;
}

// Codes of qvorth (all-tests: 2 overrides 1); on 1 or 2 nothing is written.
TEST(OrthPoly, OrthErrorCodesWriteNothing) {
  struct Case {
    int N, L, code;
  };
  const std::vector<float> x(8, 1.0f);
  for (const Case c : {Case{0, 2, 2}, Case{5, 0, 1}, Case{0, 0, 1}, Case{-3, -3, 1},
                       Case{3, 3, 2}, Case{2, 3, 2}, Case{-1, 0, 2}, Case{-5, -3, 2},
                       Case{1, 1, 2}, Case{4, 3, 0}, Case{2, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " L " << c.L);
    std::vector<float> cc(8, -7.0f), A(64, -7.0f);
    int ierror = -9;
    qvorth(x.data(), c.N, c.L, cc.data(), A.data(), ierror);
    EXPECT_EQ(ierror, c.code);
    if (c.code != 0) {
      EXPECT_THAT(cc, Each(FloatEq(-7.0f)));
      EXPECT_THAT(A, Each(FloatEq(-7.0f)));
    }
  }
}

// T <= 0 is code 3 whatever qvorth reported; qvorth has run, b is untouched.
TEST(OrthPoly, PolyErrorCodesAndState) {
  const std::vector<float> x{1, 6, 17, 34, 57};
  struct Case {
    const char* name;
    float T;
    int N, L;
    bool orth_ran;  // qvorth's own checks passed: c and A written
  };
  for (const Case c : {Case{"T = 0", 0.0f, 5, 2, true}, Case{"T < 0", -1.0f, 5, 2, true},
                       Case{"T = 0 and N = L", 0.0f, 2, 2, false},
                       Case{"T = 0 and L = 0", 0.0f, 5, 0, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<float> b(3, -7.0f), cc(3, -7.0f), A(9, -7.0f);
    int ierror = -9;
    qvpoly(c.T, x.data(), c.N, c.L, b.data(), cc.data(), A.data(), ierror);
    EXPECT_EQ(ierror, 3);
    EXPECT_THAT(b, Each(FloatEq(-7.0f)));
    if (c.orth_ran) {
      EXPECT_THAT(cc, Pointwise(FloatNear(2e-5f), {23.0f, -28.0f, 6.0f}));
      EXPECT_THAT(row(A, 2, 2), ElementsAreArray({1.0f, -1.5f, 0.5f}));  // Gram table
    } else {
      EXPECT_THAT(cc, Each(FloatEq(-7.0f)));
      EXPECT_THAT(A, Each(FloatEq(-7.0f)));
    }
  }
  std::vector<float> b(3, -7.0f), cc(3), A(9);
  int ierror = -9;
  qvpoly(1.0f, x.data(), 2, 2, b.data(), cc.data(), A.data(), ierror);
  EXPECT_EQ(ierror, 2);
  EXPECT_THAT(b, Each(FloatEq(-7.0f)));
}

// Degrees where the factorials of the Gram table overflow a float while the entries do
// not. The record x(k) = 1 + 0.001k is a line: c(0) is its mean, c(1) = -0.001(N-1)/2
// (G_1(k) = 1 - 2k/(N-1)), higher c vanish, and the power series starts 1 + 0.001t.
// Where an entry or a coefficient cannot be a normal float the fit reports 4; it never
// returns NaN with code 0. Before the mend the first three gave code 0 with NaN.
TEST(OrthPoly, HighDegreesFitOrReportFour) {
  struct Case {
    int N, L;
    float T;
    int code;
  };
  for (const Case c : {Case{100, 18, 1.0f, 0}, Case{1000, 13, 1.0f, 0}, Case{5000, 11, 1.0f, 0},
                       Case{100000, 8, 1.0f, 0},
                       // g(30, 30) = C(60, 30)/99^(30) ~ 2e-41 is below the normal floats
                       Case{100, 30, 1.0f, 4},
                       // T^3 = 1e-90 vanishes, b(3) would be infinite
                       Case{10, 3, 1.0e-30f, 4}}) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " L " << c.L << " T " << c.T);
    std::vector<float> x(c.N), b(c.L + 1, -7.0f), cc(c.L + 1), A((c.L + 1) * (c.L + 1));
    for (int k = 0; k < c.N; ++k) x[k] = 1.0f + 0.001f * static_cast<float>(k);
    int ierror = -9;
    qvpoly(c.T, x.data(), c.N, c.L, b.data(), cc.data(), A.data(), ierror);
    EXPECT_EQ(ierror, c.code);
    if (c.code != 0) continue;
    for (float a : A) EXPECT_TRUE(std::isfinite(a));
    // Float sums over N points: a relative tolerance that grows with N.
    const double half = 0.001 * (c.N - 1) / 2.0;
    const double tol = (1e-5 + 1e-9 * c.N) * (1.0 + half);
    EXPECT_NEAR(cc[0], 1.0 + half, tol);
    EXPECT_NEAR(cc[1], -half, tol);
    for (int i = 2; i <= c.L; ++i) EXPECT_NEAR(cc[i], 0.0f, tol) << "c(" << i << ")";
    for (float v : b) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(b[0], 1.0f, 1e-3f);
  }
  // Table sizes at the ends of the int range: N - 1 at N = INT_MIN is not formed; every
  // degree above 0 is then beyond the points and its entries are 0.
  std::vector<float> A(16, -1.0f);
  qvgram(INT_MIN, 3, A.data());
  EXPECT_THAT(row(A, 3, 3), ElementsAreArray({1.0f, 0.0f, 0.0f, 0.0f}));
}

}  // namespace
