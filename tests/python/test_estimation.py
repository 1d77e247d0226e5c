# Correlation, convolution, interpolation, least squares, recursions, adaptive filter and
# statistics against numpy/scipy or closed forms (float32 results: tolerances of a few
# float roundings of the sums involved).
import math

import numpy as np
import pytest
import scipy.linalg
import scipy.signal as ss
import scipy.special

import qvdsp


def circular_corr(x, y):
    x, y = np.asarray(x, np.float64), np.asarray(y, np.float64)
    return np.array([np.dot(x, np.roll(y, -m)) for m in range(len(x))])


def circular_conv(x, h):
    n = len(x)
    return np.array([sum(x[i] * h[(m - i) % n] for i in range(n)) for m in range(n)])


@pytest.mark.parametrize("n", [4, 16, 256])
def test_correlation_and_convolution_match_direct_sums(rng, n):
    x = np.r_[rng.standard_normal(n // 2), np.zeros(n - n // 2)].astype(np.float32)
    y = np.r_[rng.standard_normal(n // 2), np.zeros(n - n // 2)].astype(np.float32)
    M = n // 2
    scale = np.abs(x).sum() * np.abs(y).max()
    np.testing.assert_allclose(qvdsp.qvcorr(x, y, M), circular_corr(x, y), atol=1e-5 * scale)
    np.testing.assert_allclose(qvdsp.qvcorr(x, None, M), circular_corr(x, x), atol=1e-5 * scale)
    np.testing.assert_allclose(qvdsp.qvdcor(x, y, M), circular_corr(x, y), atol=1e-12 * scale)
    np.testing.assert_allclose(qvdsp.qvconv(x, y, M - 1), circular_conv(x, y), atol=1e-5 * scale)
    np.testing.assert_allclose(qvdsp.qvconv(x, None, M - 1), circular_conv(x, x), atol=1e-5 * scale)
    # the linear convolution appears in full when both records fit in half the length
    np.testing.assert_allclose(qvdsp.qvconv(x, y, 0)[: n - 1], np.convolve(x[: n // 2], y[: n // 2]),
                               atol=1e-5 * scale)


def test_levinson_matches_solve_toeplitz(rng):
    # the biased autocorrelation of a short noise record: every order still gains
    x = rng.standard_normal(64)
    r = (np.correlate(x, x, "full")[63:75] / 64).astype(np.float32)
    # a right-hand side R @ b with b decaying: the explained power grows with every order
    c = (scipy.linalg.toeplitz(r.astype(np.float64)) @ np.linspace(1, 0.1, 12)).astype(np.float32)
    b, a = qvdsp.qvlevs(r, c)
    np.testing.assert_allclose(b, scipy.linalg.solve_toeplitz(r.astype(np.float64), c), rtol=1e-4, atol=1e-5)
    # a is the order-L forward predictor of r (a(L) = 0): the first L of them solve R a = r(1..)
    L = 11
    want = scipy.linalg.solve_toeplitz(r[:L].astype(np.float64), r[1 : L + 1])
    np.testing.assert_allclose(a[:L], want, rtol=1e-4, atol=1e-5)
    assert a[L] == 0
    # Durbin: the two-coefficient predictor of an AR(2) record from r(0..2)
    v = ss.lfilter([1.0], [1, -1.2, 0.6], rng.standard_normal(4000))
    ra = (np.correlate(v, v, "full")[3999:4002] / 4000).astype(np.float32)
    bd = qvdsp.qvdurb(ra)
    np.testing.assert_allclose(bd, scipy.linalg.solve_toeplitz(ra[:2].astype(np.float64), ra[1:3]),
                               rtol=1e-4, atol=1e-5)
    assert bd[:2] == pytest.approx([1.2, -0.6], abs=0.1)


@pytest.mark.parametrize("L", [1, 2, 3])
def test_polynomial_least_squares_match_lstsq(rng, L):
    x = np.linspace(0, 2, 25).astype(np.float32)
    y = (1 - 0.5 * x + 0.25 * x**3 + 0.01 * rng.standard_normal(25)).astype(np.float32)
    V = np.vander(x.astype(np.float64), L + 1, increasing=True)
    want = np.linalg.lstsq(V, y.astype(np.float64), rcond=None)[0]
    A, c = qvdsp.qvnorm(x, y, L)
    assert A.shape == (L + 1, L + 1)
    np.testing.assert_allclose(A, V.T @ V, rtol=1e-5)
    np.testing.assert_allclose(qvdsp.qvsolv(A, c), want, atol=2e-3)
    # the Gram-polynomial fit of uniform samples, t = k*T
    T = 2 / 24
    b, cg = qvdsp.qvpoly(T, y, L)
    np.testing.assert_allclose(b, want, atol=2e-3)
    slope, icept = qvdsp.qvline(x, y)
    ref = np.polyfit(x.astype(np.float64), y, 1)
    assert slope == pytest.approx(ref[0], abs=1e-4) and icept == pytest.approx(ref[1], abs=1e-4)


def test_gram_and_stirling_tables():
    N, L = 10, 4
    A = qvdsp.qvgram(N, L)
    k = np.arange(N)
    falling = np.array([[math.perm(int(kk), j) for j in range(L + 1)] for kk in k], np.float64)
    G = falling @ A.T.astype(np.float64)  # column i: G_i(k)
    np.testing.assert_allclose(G[0], 1)  # G_i(0) = 1
    gram = G.T @ G
    np.testing.assert_allclose(gram - np.diag(np.diag(gram)), 0, atol=1e-4 * np.abs(gram).max())
    S = qvdsp.qvstir(4)
    want = np.array([[1, 0, 0, 0, 0], [0, 1, 0, 0, 0], [0, -1, 1, 0, 0], [0, 2, -3, 1, 0], [0, -6, 11, -6, 1]])
    np.testing.assert_array_equal(S, want)
    c, A2 = qvdsp.qvorth(np.arange(10.0), 2)
    np.testing.assert_allclose(A2, qvdsp.qvgram(10, 2))
    np.testing.assert_allclose(c, [4.5, -4.5, 0], atol=1e-5)


def test_interpolation_and_decimation():
    x = np.sin(2 * np.pi * np.arange(16) / 16).astype(np.float32)
    y, Ni = qvdsp.qvzint(x, 0.25)
    assert y.shape == (64,) and Ni == 60
    np.testing.assert_allclose(y[::4], x, atol=1e-6)
    np.testing.assert_allclose(y, np.sin(2 * np.pi * np.arange(64) / 64), atol=1e-5)
    y, Ni = qvdsp.qvlint(x, 0.3)
    assert Ni == int(15 / np.float32(0.3))
    np.testing.assert_allclose(y, np.interp(np.arange(Ni + 1) * 0.3, np.arange(16), x), atol=1e-5)
    z = np.arange(21, dtype=np.float32) ** 2
    y, Ni = qvdsp.qvdecm(z, 2.5)
    assert Ni == 8
    np.testing.assert_allclose(y, np.interp(np.arange(9) * 2.5, np.arange(21), z), rtol=1e-5)


def test_nlms_identifies_a_system_and_carries_state(rng):
    h = np.array([0.5, -0.3, 0.2, 0.1], np.float32)
    x = rng.standard_normal(6000).astype(np.float32)
    d = ss.lfilter(h, [1.0], x).astype(np.float32)
    y, b, sig, px = qvdsp.qvnlms(x, d, np.zeros(4), mu=0.05, sig=1.0, alfa=0.01)
    np.testing.assert_allclose(b, h, atol=1e-3)
    # in two pieces, passing b, sig and px on
    y1, b1, s1, p1 = qvdsp.qvnlms(x[:2500], d[:2500], np.zeros(4), 0.05, 1.0, 0.01)
    y2, b2, s2, p2 = qvdsp.qvnlms(x[2500:], d[2500:], b1, 0.05, s1, 0.01, p1)
    np.testing.assert_array_equal(np.r_[y1, y2], y)
    np.testing.assert_array_equal(b2, b)
    assert s2 == sig


def test_statistics_match_numpy(rng):
    x = (rng.standard_normal(1001) * 3 + 7).astype(np.float32)
    assert qvdsp.qvmean(x) == pytest.approx(np.mean(x.astype(np.float64)), rel=1e-7)
    assert qvdsp.qvvari(x) == pytest.approx(np.var(x.astype(np.float64), ddof=1), rel=1e-5)
    xd = x.astype(np.float64)
    assert qvdsp.qvdmea(xd) == pytest.approx(np.mean(xd), rel=1e-15)
    assert qvdsp.qvdvar(xd) == pytest.approx(np.var(xd, ddof=1), rel=1e-10)
    ix = rng.integers(-2**31, 2**31 - 1, 1000, dtype=np.int64).astype(np.int32)
    assert qvdsp.qvimea(ix) == pytest.approx(np.mean(ix.astype(np.float64)), rel=1e-6, abs=1e2)
    assert qvdsp.qvivar(ix) == pytest.approx(np.var(ix.astype(np.float64), ddof=1), rel=1e-5)
    xmin, i1, xmax, i2 = qvdsp.qvlmts(x)
    assert (xmin, i1, xmax, i2) == (x.min(), x.argmin(), x.max(), x.argmax())
    assert qvdsp.qvilmt([3, -1, 4, -1, 4]) == (-1, 1, 4, 2)
    assert qvdsp.qvmean([]) == 0 and qvdsp.qvvari([5]) == 0


def test_special_functions_and_fits():
    xs = np.linspace(-5, 5, 201)
    got = np.array([qvdsp.qverf(v) for v in xs])
    want = scipy.special.erf(xs)
    big = np.abs(xs) >= 0.25
    np.testing.assert_allclose(got[big], want[big], rtol=1.2e-7)
    np.testing.assert_allclose(got[~big], want[~big], rtol=1.3e-6)
    seed, vals = 12345, []
    for _ in range(5):
        r, seed2 = qvdsp.qvrand(seed)
        s = (2045 * seed + 1) % 2**32
        s = s - 2**32 if s >= 2**31 else s
        s = s - 1048576 * int(s / 1048576)
        assert seed2 == s and r == pytest.approx((s + 1) / 1048577, rel=1e-7)
        seed = seed2
    W = np.array([[qvdsp.qvwlsh(3, i, j) for j in range(8)] for i in range(8)])
    np.testing.assert_array_equal(W @ W.T, 8 * np.eye(8))
    np.testing.assert_array_equal([np.sum(np.diff(row) != 0) for row in W], range(8))
    x = np.array([1, 2, 3, 4], np.float32)
    assert qvdsp.qvexpf(x, 3 * 2.0**x) == pytest.approx((2, 3), rel=1e-5)
    assert qvdsp.qvpwrf(x, 3 * x**1.5) == pytest.approx((3, 1.5), rel=1e-5)
    assert qvdsp.qvxexp(x, 2 * x * np.exp(-0.5 * x)) == pytest.approx((-0.5, 2), rel=1e-5)
    np.testing.assert_array_equal(x, [1, 2, 3, 4])  # the caller's data are not replaced
    assert qvdsp.qvrftm(1, [0, 0, 5, 10, 10]) == pytest.approx((1, 1.2, 2.8, 3))
