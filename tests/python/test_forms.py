# The calling forms: the copying form never writes the caller's arrays, and inplace=True
# writes the caller's array and returns it, with the same values as the copying form.
import numpy as np
import pytest

import qvdsp

rng = np.random.default_rng(7)
R = rng.standard_normal(64).astype(np.float32)
C = (rng.standard_normal(64) + 1j * rng.standard_normal(64)).astype(np.complex64)
POS = (rng.random(16) + 0.5).astype(np.float32)
B, A = qvdsp.qviird(3, 1, 2, 2, 0.1, 0.2, 0.3, 0.4, 40)

# Every routine that overwrites an input in C++, called in the copying form.
COPYING = [
    lambda a: qvdsp.qvfft(a["c"]), lambda a: qvdsp.qvrfft(a["r"]), lambda a: qvdsp.qvifft(a["r"][:34]),
    lambda a: qvdsp.qvchrp(a["c"][:10], 31, 0.0, 0.2), lambda a: qvdsp.qvmask(a["r"], 4),
    lambda a: qvdsp.qvunwp(a["r"], 1), lambda a: qvdsp.qvxfrm(a["r"][:3], a["p"][:3], 1, 0.1, 0.2),
    lambda a: qvdsp.qvfilt([1, 0.5], [0.2], a["r"], a["r"][:2], a["r"][:1]),
    lambda a: qvdsp.qvcflt(B, A, a["r"]), lambda a: qvdsp.qvlatf([0.5], [1, 0.2], a["r"], a["r"][:2]),
    lambda a: qvdsp.qvcorr(a["r"], a["r2"], 1), lambda a: qvdsp.qvconv(a["r"], a["r2"], 1),
    lambda a: qvdsp.qvzint(a["r"][:8], 0.5), lambda a: qvdsp.qvlint(a["r"][:8], 0.5),
    lambda a: qvdsp.qvsolv(np.diag(a["p"][:4]), a["r"][:4]), lambda a: qvdsp.qvnlms(a["r"], a["r2"], a["r"][:3], 0.1, 1.0, 0.1),
    lambda a: qvdsp.qvexpf(a["p"], a["p"]), lambda a: qvdsp.qvpwrf(a["p"], a["p"][::-1].copy()),
    lambda a: qvdsp.qvxexp(a["p"], a["p"]), lambda a: qvdsp.qvdecm(a["r"], 2.0),
]


@pytest.mark.parametrize("call", COPYING, ids=[str(i) for i in range(len(COPYING))])
def test_copying_forms_leave_the_callers_arrays_alone(call):
    arrays = {"r": R.copy(), "r2": R[::-1].copy(), "c": C.copy(), "p": POS.copy()}
    before = {k: v.copy() for k, v in arrays.items()}
    try:
        call(arrays)
    except qvdsp.Error:  # a routine that refuses its values has still written nothing of ours
        pass
    for k in arrays:
        np.testing.assert_array_equal(arrays[k], before[k])


INPLACE = [  # (call with the array, the array)
    (lambda x, **kw: qvdsp.qvfft(x, **kw), C),
    (lambda x, **kw: qvdsp.qvdfft(x, **kw), C.astype(np.complex128)),
    (lambda x, **kw: qvdsp.qvdift(x, **kw), np.r_[R, 0, 0].astype(np.float64)),
    (lambda x, **kw: qvdsp.qvmask(x, 5, **kw)[0], R),
    (lambda x, **kw: qvdsp.qvunwp(x, 1, **kw), R * 4),
    (lambda x, **kw: qvdsp.qvfilt([1, 0.5], [0.2], x, **kw)[0], R),
    (lambda x, **kw: qvdsp.qvcflt(B, A, x, **kw)[0], R),
    (lambda x, **kw: qvdsp.qvlatf([0.5], [1, 0.2], x, **kw)[0], R),
    (lambda x, **kw: qvdsp.qvnlms(x, R[::-1].copy(), np.zeros(3), 0.1, 1.0, 0.1, **kw)[0], R),
]


@pytest.mark.parametrize("call,data", INPLACE, ids=[str(i) for i in range(len(INPLACE))])
def test_inplace_writes_the_callers_array(call, data):
    want = np.array(call(data.copy()))
    x = data.copy()
    got = call(x, inplace=True)
    assert np.shares_memory(got, x)
    np.testing.assert_array_equal(got, want)
    np.testing.assert_array_equal(x[: len(want)], want)
