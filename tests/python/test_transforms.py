# FFTs and DFTs against numpy.fft, the chirp z-transform against its direct sum.
# Float results are compared relative to the spectrum's norm: the float32 FFT's error
# grows like log2(N) roundings, so the bound is 2e-7 * (log2(N) + 2) * ||X||.
import numpy as np
import pytest

import qvdsp


def rel_err(got, want):
    return np.linalg.norm(np.asarray(got, np.complex128) - want) / max(np.linalg.norm(want), 1e-300)


def float_bound(n):
    return 2e-7 * (np.log2(max(n, 2)) + 2)


@pytest.mark.parametrize("n", [1, 2, 4, 64, 1024, 2**16])
@pytest.mark.parametrize("isign", [-1, 1])
def test_qvfft_matches_numpy_fft(rng, n, isign):
    x = (rng.standard_normal(n) + 1j * rng.standard_normal(n)).astype(np.complex64)
    want = np.fft.fft(x.astype(np.complex128)) if isign == -1 else n * np.fft.ifft(x.astype(np.complex128))
    got = qvdsp.qvfft(x, isign=isign)
    assert got.dtype == np.complex64 and got.shape == (n,)
    assert rel_err(got, want) < float_bound(n)
    # double twin: to double rounding
    got_d = qvdsp.qvdfft(x.astype(np.complex128), isign)
    assert got_d.dtype == np.complex128
    assert rel_err(got_d, want) < 1e-14 * (np.log2(max(n, 2)) + 2)


def test_qvfft_forms_inplace_out_and_conversion(rng):
    x = (rng.standard_normal(256) + 1j * rng.standard_normal(256)).astype(np.complex64)
    want = qvdsp.qvfft(x)
    y = x.copy()
    assert qvdsp.qvfft(y, inplace=True) is y
    np.testing.assert_array_equal(y, want)
    out = np.empty(256, np.complex64)
    assert qvdsp.qvfft(x, out=out) is out
    np.testing.assert_array_equal(out, want)
    # the caller's array is untouched by the copying forms; a list and float64 convert
    np.testing.assert_array_equal(qvdsp.qvfft(x.tolist()), want)
    real = rng.standard_normal(16)
    np.testing.assert_array_equal(qvdsp.qvfft(real), qvdsp.qvfft(real.astype(np.complex64)))
    # a length that is not a power of two, which the routine would leave as it is, is refused
    with pytest.raises(ValueError, match="power of two"):
        qvdsp.qvfft(np.arange(6, dtype=np.complex64))


@pytest.mark.parametrize("n", [2, 4, 8, 512, 2**14])
def test_real_transforms_match_numpy_rfft(rng, n):
    x = rng.standard_normal(n).astype(np.float32)
    want = np.fft.rfft(x.astype(np.float64))
    packed = qvdsp.qvrfft(x)
    assert packed.shape == (n + 2,) and packed.dtype == np.float32
    assert rel_err(packed.view(np.complex64), want) < float_bound(n)
    back = qvdsp.qvifft(packed)
    assert back.shape == (n,)
    np.testing.assert_allclose(back / n, x, atol=float_bound(n) * np.abs(x).max() * 4)
    # 64-bit twins
    pd = qvdsp.qvdrft(x.astype(np.float64))
    assert rel_err(pd.view(np.complex128), want) < 1e-14 * (np.log2(n) + 2)
    np.testing.assert_allclose(qvdsp.qvdift(pd) / n, x, atol=1e-13)


def test_real_transform_inplace_holds_n_plus_2(rng):
    x = rng.standard_normal(64).astype(np.float32)
    buf = np.zeros(66, np.float32)
    buf[:64] = x
    assert qvdsp.qvrfft(buf, inplace=True) is buf
    np.testing.assert_array_equal(buf, qvdsp.qvrfft(x))
    r = qvdsp.qvifft(buf, inplace=True)
    assert r.base is buf and r.shape == (64,)
    np.testing.assert_allclose(buf[:64] / 64, x, atol=1e-5)


@pytest.mark.parametrize("n", [1, 2, 5, 8, 17, 100])
def test_direct_dfts_match_numpy(rng, n):
    x = rng.standard_normal(n).astype(np.float32)
    X = qvdsp.qvdft(x)
    assert X.shape == (n // 2 + 1,)
    want = np.fft.rfft(x.astype(np.float64))
    # a direct sum of n terms: error about n roundings of the largest term
    assert rel_err(X, want) < 1e-6 * n
    xc = (rng.standard_normal(n) + 1j * rng.standard_normal(n)).astype(np.complex64)
    assert rel_err(qvdsp.qvcdft(xc), np.fft.fft(xc.astype(np.complex128))) < 1e-6 * n
    assert rel_err(qvdsp.qvcdft(xc, isign=1), n * np.fft.ifft(xc.astype(np.complex128))) < 1e-6 * n
    if n % 2 == 0:
        np.testing.assert_allclose(qvdsp.qvidft(X) / n, x, atol=1e-6 * n)


def test_qvcomp_is_the_direct_sum(rng):
    x = rng.standard_normal(50).astype(np.float32)
    n = np.arange(50, dtype=np.longdouble)
    for f in [0.0, 0.123, 0.5]:
        want = complex(np.sum(x * np.cos(2 * np.pi * f * n)), -np.sum(x * np.sin(2 * np.pi * f * n)))
        assert abs(qvdsp.qvcomp(x, f) - want) < 1e-5 * np.abs(x).sum()
    assert qvdsp.qvcomp([], 0.2) == 0


def test_qvchrp_matches_direct_sum(rng):
    x = (rng.standard_normal(10) + 1j * rng.standard_normal(10)).astype(np.complex64)
    M, f1, f2 = 63, 0.05, 0.3
    X, K = qvdsp.qvchrp(x, M=M, f1=f1, f2=f2)
    assert K == M - 9 and X.shape == (K + 1,)
    f = f1 + np.arange(K + 1) * (f2 - f1) / K
    want = np.exp(-2j * np.pi * np.outer(f, np.arange(10))) @ x.astype(np.complex128)
    assert rel_err(X, want) < 1e-5
