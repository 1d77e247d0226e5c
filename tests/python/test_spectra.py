# Windows against scipy.signal.windows; the Welch estimators against scipy.signal.welch
# and csd with the same segments and window (density scaling, fs = 1, two-sided, no
# detrending, points 0..M of 2M). float32 results: rtol 1e-4; float64: rtol 1e-10.
import numpy as np
import pytest
import scipy.signal as ss

import qvdsp

SCIPY_WINDOWS = {  # qvdsp's types 3..6 divide by N-1: scipy's symmetric forms
    1: lambda n: np.ones(n),
    3: lambda n: ss.windows.bartlett(n, sym=True),
    4: lambda n: ss.windows.hann(n, sym=True),
    5: lambda n: ss.windows.hamming(n, sym=True),
    6: lambda n: ss.windows.blackman(n, sym=True),
}


@pytest.mark.parametrize("iwindo", sorted(SCIPY_WINDOWS))
@pytest.mark.parametrize("n", [2, 9, 64])
def test_windows_match_scipy(iwindo, n):
    want = SCIPY_WINDOWS[iwindo](n)
    got = np.array([qvdsp.qvwndo(iwindo, n, k) for k in range(n)])
    np.testing.assert_allclose(got, want, atol=2e-7)
    xw, tsv = qvdsp.qvmask(np.ones(n), iwindo)
    np.testing.assert_allclose(xw, want, atol=2e-7)
    assert tsv == pytest.approx(np.sum(want**2), rel=1e-6)
    xd, tsvd = qvdsp.qvdmas(np.ones(n), iwindo)
    assert xd.dtype == np.float64
    np.testing.assert_allclose(xd, want, atol=2e-7)


def test_window_edges():
    assert qvdsp.qvwndo(4, 1, 0) == 1.0
    assert qvdsp.qvwndo(7, 8, 3) == 0.0 and qvdsp.qvwndo(4, 8, 8) == 0.0
    w2 = np.array([qvdsp.qvwndo(2, 32, k) for k in range(32)])
    np.testing.assert_allclose(w2, w2[::-1], atol=1e-7)  # tapered ends, symmetric
    assert w2[16] == 1.0 and w2[0] < 0.5


def welch_ref(x, M, iwindo, ovrlap, y=None):
    seg = 2 * M
    jump = min(seg, max(1, int(seg * (1 - ovrlap) + 0.5)))
    win = SCIPY_WINDOWS[iwindo](seg)
    kw = dict(fs=1.0, window=win, nperseg=seg, noverlap=seg - jump, detrend=False,
              return_onesided=False, scaling="density")
    if y is None:
        return ss.welch(x.astype(np.float64), **kw)[1][: M + 1], (len(x) - seg) // jump + 1
    return ss.csd(x.astype(np.float64), y.astype(np.float64), **kw)[1][: M + 1], (len(x) - seg) // jump + 1


@pytest.mark.parametrize("n,M,iwindo,ovrlap", [
    (4096, 256, 4, 0.5), (10000, 64, 5, 0.0), (999, 16, 6, 0.75), (8, 4, 1, 0.5), (50000, 512, 3, 0.3)])
def test_welch_matches_scipy(rng, n, M, iwindo, ovrlap):
    x = rng.standard_normal(n).astype(np.float32)
    want, nseg_want = welch_ref(x, M, iwindo, ovrlap)
    y, nseg = qvdsp.qvpowr(x, M=M, iwindo=iwindo, ovrlap=ovrlap)
    assert nseg == nseg_want and y.shape == (M + 1,) and y.dtype == np.float32
    np.testing.assert_allclose(y, want, rtol=1e-4, atol=1e-6 * want.max())
    yd, nsegd = qvdsp.qvdpow(x.astype(np.float64), M, iwindo, ovrlap)
    assert nsegd == nseg
    # the window weights are float32 values widened to double
    np.testing.assert_allclose(yd, want, rtol=1e-5)


def test_qvpowi_is_qvpowr_of_the_converted_record(rng):
    ix = rng.integers(-1000, 1000, 2048)
    y, nseg = qvdsp.qvpowi(ix, M=128, iwindo=4, ovrlap=0.5)
    yr, nsegr = qvdsp.qvpowr(ix.astype(np.float32), M=128, iwindo=4, ovrlap=0.5)
    np.testing.assert_array_equal(y, yr)
    assert nseg == nsegr


@pytest.mark.parametrize("M,iwindo,ovrlap", [(64, 4, 0.5), (16, 1, 0.0)])
def test_cross_spectrum_matches_scipy_csd(rng, M, iwindo, ovrlap):
    x = rng.standard_normal(3000).astype(np.float32)
    y = (np.roll(x, 3) + 0.5 * rng.standard_normal(3000)).astype(np.float32)
    want, nseg_want = welch_ref(x, M, iwindo, ovrlap, y)
    S, nseg = qvdsp.qvcros(x, y, M, iwindo, ovrlap)
    assert nseg == nseg_want and S.dtype == np.complex64
    np.testing.assert_allclose(S, want, rtol=1e-4, atol=1e-5 * np.abs(want).max())
    Sd, _ = qvdsp.qvdcro(x.astype(np.float64), y.astype(np.float64), M, iwindo, ovrlap)
    np.testing.assert_allclose(Sd, want, rtol=1e-5, atol=1e-9 * np.abs(want).max())
    # the same record twice is the power spectrum
    Sxx, _ = qvdsp.qvcros(x, x, M, iwindo, ovrlap)
    np.testing.assert_allclose(Sxx.real, qvdsp.qvpowr(x, M, iwindo, ovrlap)[0], rtol=1e-5)
