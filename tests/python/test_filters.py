# IIR designs against scipy.signal's designs through their frequency responses (freqz),
# FIR designs against firwin, and filtering against lfilter/sosfilt. The filters run in
# float32: outputs are compared with rtol 1e-4 of the output's scale.
import numpy as np
import pytest
import scipy.signal as ss

import qvdsp


def sos_of(b, a):
    """qviird's (Ls+1, Ns) and (Ls, Ns) section arrays as scipy sos rows (Ls = 2)."""
    return np.array([np.r_[b[:, k], 1.0, a[:, k]] for k in range(b.shape[1])], np.float64)


def cascade_gain(b, a, f):
    H = np.ones(len(f), np.complex128)
    for k in range(b.shape[1]):
        H *= qvdsp.qvgain(b[:, k], a[:, k], f)
    return H


F = np.linspace(0.001, 0.499, 200)


@pytest.mark.parametrize("case", [
    # (ifilt, iband, Ns, edges, dB, scipy design with frequencies relative to Nyquist)
    (3, 1, 2, (0.1, 0.2, 0.3, 0.4), 40, lambda: ss.butter(4, 0.2, output="sos")),
    (3, 2, 3, (0.1, 0.2, 0.3, 0.4), 40, lambda: ss.butter(6, 0.4, "highpass", output="sos")),
    (2, 1, 2, (0.1, 0.2, 0.3, 0.4), 40, lambda: ss.cheby2(4, 40, 0.4, output="sos")),
    (2, 2, 2, (0.1, 0.2, 0.3, 0.4), 30, lambda: ss.cheby2(4, 30, 0.2, "highpass", output="sos")),
])
def test_iir_designs_match_scipy_frequency_response(case):
    ifilt, iband, Ns, (f1, f2, f3, f4), dB, ref = case
    b, a = qvdsp.qviird(ifilt, iband, Ns, 2, f1, f2, f3, f4, dB)
    assert b.shape == (3, Ns) and a.shape == (2, Ns) and b.dtype == np.float32
    _, want = ss.sosfreqz(ref(), worN=2 * np.pi * F)
    got = cascade_gain(b, a, F)
    np.testing.assert_allclose(np.abs(got), np.abs(want), atol=2e-4)
    # qvgain agrees with scipy's response of the same sections
    _, same = ss.sosfreqz(sos_of(b, a), worN=2 * np.pi * F)
    np.testing.assert_allclose(got, same, atol=1e-5)
    # a numpy scalar frequency gives one complex value
    assert qvdsp.qvgain(b[:, 0], a[:, 0], np.float32(0.1)) == pytest.approx(complex(
        qvdsp.qvgain(b[:, 0], a[:, 0], 0.1)))


def test_chebyshev_type1_meets_its_edges():
    # Chebyshev I lowpass: ripple in the passband up to f1, at least dB down from f2 on
    f1, f2, dB = 0.1, 0.15, 40
    b, a = qvdsp.qviird(1, 1, 3, 2, f1, f2, 0.3, 0.4, dB)
    g = np.abs(cascade_gain(b, a, F))
    assert g[F <= f1].max() <= 1 + 1e-4
    assert g[F >= f2].max() <= 10 ** (-dB / 20) * (1 + 1e-3)
    # the same filter as scipy's cheby1 of the ripple that this order and attenuation leave
    n, A, ws = 6, 10 ** (dB / 20), np.tan(np.pi * f2) / np.tan(np.pi * f1)
    eps = np.sqrt(A**2 - 1) / np.cosh(n * np.arccosh(ws))
    _, want = ss.sosfreqz(ss.cheby1(n, 10 * np.log10(1 + eps**2), 2 * f1, output="sos"), worN=2 * np.pi * F)
    np.testing.assert_allclose(g, np.abs(want), atol=2e-4)


def test_bandpass_sections_have_four_rows():
    b, a = qvdsp.qviird(3, 3, 2, 4, 0.05, 0.1, 0.2, 0.3, 40)
    assert b.shape == (5, 2)
    g = np.abs(cascade_gain(b, a, np.array([0.1, 0.2, 0.145, 0.01, 0.45])))
    np.testing.assert_allclose(g[:2], 10 ** (-3.0103 / 20), atol=2e-3)  # -3.01 dB edges
    assert g[2] > 0.99 and g[3] < 0.01 and g[4] < 0.01


@pytest.mark.parametrize("L,iwindo,window", [(30, 5, "hamming"), (20, 4, "hann"), (40, 6, "blackman"),
                                             (16, 1, "boxcar")])
def test_fir_lowpass_matches_firwin(L, iwindo, window):
    fc = 0.15
    want = ss.firwin(L + 1, 2 * fc, window=window, scale=False)  # symmetric windows
    b = qvdsp.qvfird(L, 1, fc, 0.0, iwindo)
    np.testing.assert_allclose(b, want, atol=2e-7)
    np.testing.assert_allclose(qvdsp.qvfirl(L, fc, iwindo), want, atol=2e-7)


def test_fir_band_designs_and_hilbert():
    b = qvdsp.qvfird(40, 3, 0.1, 0.2, 5)
    np.testing.assert_allclose(b, b[::-1], atol=1e-7)
    g = np.abs([qvdsp.qvgain(b, [], f) for f in (0.0, 0.15, 0.45)])
    assert g[0] < 0.01 and abs(g[1] - 1) < 0.01 and g[2] < 0.01
    h = qvdsp.qvhilb(30)
    np.testing.assert_allclose(h, -h[::-1], atol=1e-7)
    n = np.arange(31) - 15
    ideal = np.where(n % 2 != 0, 2 / (np.pi * np.where(n == 0, 1, n)), 0.0)
    np.testing.assert_allclose(h, ideal * ss.windows.hamming(31, sym=True), atol=2e-7)


def pieces(x, cuts):
    edges = [0, *cuts, len(x)]
    return [x[i:j] for i, j in zip(edges, edges[1:])]


def test_qvfilt_and_qvfltr_match_lfilter_and_carry_state(rng):
    b = np.array([0.2, 0.3, -0.1], np.float32)
    a = np.array([-0.5, 0.25], np.float32)
    x = rng.standard_normal(1000).astype(np.float32)
    want = ss.lfilter(b.astype(np.float64), np.r_[1.0, a], x)
    for f in (qvdsp.qvfilt, qvdsp.qvfltr):
        y, px, py = f(b, a, x)
        np.testing.assert_allclose(y, want, atol=1e-5)
        # the record in pieces of uneven lengths (one empty) gives the same samples
        px = py = None
        outs = []
        for piece in pieces(x, [1, 1, 7, 500]):
            yk, px, py = f(b, a, piece, px, py)
            outs.append(yk)
        np.testing.assert_array_equal(np.concatenate(outs), y)


def test_qvfilt_inplace(rng):
    x = rng.standard_normal(100).astype(np.float32)
    want, _, _ = qvdsp.qvfilt([1, 1], [0.5], x)
    y, _, _ = qvdsp.qvfilt([1, 1], [0.5], x, inplace=True)
    assert y is x
    np.testing.assert_array_equal(x, want)


def test_cascade_matches_sosfilt_and_carries_state(rng):
    b, a = qvdsp.qviird(3, 1, 3, 2, 0.1, 0.2, 0.3, 0.4, 40)
    x = rng.standard_normal(2000).astype(np.float32)
    y, px, py = qvdsp.qvcflt(b, a, x)
    want = ss.sosfilt(sos_of(b, a), x)
    np.testing.assert_allclose(y, want, atol=1e-4 * np.abs(want).max())
    px = py = None
    outs = []
    for piece in pieces(x, [10, 11, 1500]):
        yk, px, py = qvdsp.qvcflt(b, a, piece, px, py)
        outs.append(yk)
    np.testing.assert_array_equal(np.concatenate(outs), y)
    assert px.shape == (3, 3) and py.shape == (2, 3)


def test_parallel_bank_is_the_sum_of_its_sections(rng):
    b = np.array([[1.0, 0.5], [0.2, -0.3], [0.0, 0.1]], np.float32)
    a = np.array([[-0.5, 0.3], [0.1, 0.2]], np.float32)
    x = rng.standard_normal(500).astype(np.float32)
    want = sum(ss.lfilter(b[:, k], np.r_[1.0, a[:, k]], x) for k in range(2))
    y, px, py = qvdsp.qvpflt(b, a, x)
    np.testing.assert_allclose(y, want, atol=1e-5)
    y1, px, py = qvdsp.qvpflt(b, a, x[:123])
    y2, _, _ = qvdsp.qvpflt(b, a, x[123:], px, py)
    np.testing.assert_array_equal(np.r_[y1, y2], y)


def test_qvresp_step_and_impulse():
    b, a = [0.5, 0.5], [-0.8]
    imp = qvdsp.qvresp([1, 0], 20, b, a)
    np.testing.assert_allclose(imp, ss.lfilter(b, [1, -0.8], np.r_[1.0, np.zeros(20)]), atol=1e-6)
    step = qvdsp.qvresp([1], 20, b, a)
    np.testing.assert_allclose(step, ss.lfilter(b, [1, -0.8], np.ones(21)), atol=1e-6)


def test_lattice_form_is_the_direct_form(rng):
    b = np.array([1.0, -0.4, 0.3], np.float32)
    a = np.array([-0.9, 0.4], np.float32)
    k, c = qvdsp.qvlatc(b, a)
    x = rng.standard_normal(400).astype(np.float32)
    y, bs = qvdsp.qvlatf(k, c, x)
    np.testing.assert_allclose(y, ss.lfilter(b, np.r_[1.0, a], x), atol=1e-4)
    y1, bs1 = qvdsp.qvlatf(k, c, x[:100])
    y2, _ = qvdsp.qvlatf(k, c, x[100:], bs1)
    np.testing.assert_array_equal(np.r_[y1, y2], y)


def test_analog_prototypes():
    # Butterworth order 4: the sections' poles lie on the unit circle at 22.5 and 67.5 degrees
    for k, theta in [(1, 3 * np.pi / 8), (2, np.pi / 8)]:
        c, d = qvdsp.qvbutt(4, k, 2)
        np.testing.assert_allclose(d, [1, 2 * np.cos(theta), 1], atol=1e-6)
        np.testing.assert_allclose(c, [1, 0, 0], atol=1e-7)
    c, d = qvdsp.qvbesl(3, 1.0, 3)
    np.testing.assert_allclose(d, [15, 15, 6, 1])
    c, d = qvdsp.qvchb2(4, 1, 2, ws=2.0, A=100.0)
    s = 2.0j  # at the stopband edge the section gain is at most 1/A times the rest
    assert abs(np.polyval(c[::-1], s) / np.polyval(d[::-1], s)) < 1
    c1, d1 = qvdsp.qvchb1(4, 1, 2, eps=0.5)
    assert abs(c1[0] / d1[0] - 1 / np.sqrt(1.25)) < 1e-6
    bk, ak = qvdsp.qvbiln([1, 0], [1, 1])
    np.testing.assert_allclose(bk, [0.5, 0.5]) and np.testing.assert_allclose(ak, [0])
    bk, ak = qvdsp.qvxfrm([1, 0, 0], [1, np.sqrt(2), 1], iband=1, fa=0.1, fb=0.2)
    sb, sa = ss.butter(2, 0.2)
    np.testing.assert_allclose(bk, sb, atol=1e-6)
    np.testing.assert_allclose(ak, sa[1:], atol=1e-6)


def test_unwrap_and_perm():
    p = np.unwrap(np.linspace(0, 30, 100)) % (2 * np.pi)
    np.testing.assert_allclose(qvdsp.qvunwp(p, 1), np.unwrap(p), atol=1e-5)
    assert qvdsp.qvperm(5, 2) == 20 and qvdsp.qvperm(6, 6) == 720 and qvdsp.qvperm(3, 4) == 0
