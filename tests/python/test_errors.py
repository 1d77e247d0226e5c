# The error mapping: a nonzero code raises qvdsp.Error (a ValueError) with the routine,
# the code, a plain message and the outputs the routine defines on that failure; bad
# arguments raise TypeError/ValueError naming the argument.
import numpy as np
import pytest

import qvdsp

x512 = np.random.default_rng(1).standard_normal(512).astype(np.float32)

ERRORS = [
    # (call, routine, code, words in the message, outputs carried)
    (lambda: qvdsp.qvchrp(np.ones(4), 15, 0.3, 0.1), "qvchrp", 2, "f1 is not below f2", {"K": 12}),
    (lambda: qvdsp.qvchrp(np.ones(4), 14, 0.0, 0.1), "qvchrp", 3, "power of two", {}),
    (lambda: qvdsp.qvchrp(np.ones(20), 15, 0.0, 0.1), "qvchrp", 1, "K = M - N", {}),
    (lambda: qvdsp.qvmask(np.ones(4), 7), "qvmask", 1, "window code", {}),
    (lambda: qvdsp.qvpowr(x512[:100], 64, 4, 0.5), "qvpowr", 2, "shorter than one segment", {}),
    (lambda: qvdsp.qvpowr(x512, 48, 4, 0.5), "qvpowr", 3, "power of two", {}),
    (lambda: qvdsp.qvdpow(x512, 2, 4, 0.5), "qvdpow", 3, "below 4", {}),
    (lambda: qvdsp.qvcros(x512, x512, 16, 0, 0.5), "qvcros", 1, "window code", {}),
    (lambda: qvdsp.qviird(4, 1, 2, 2, 0.1, 0.2, 0.3, 0.4, 40), "qviird", 6, "ifilt or iband", {}),
    (lambda: qvdsp.qviird(3, 1, 2, 2, 0.6, 0.2, 0.3, 0.4, 40), "qviird", 7, "band edge", {}),
    (lambda: qvdsp.qviird(3, 3, 2, 2, 0.05, 0.1, 0.2, 0.3, 40), "qviird", 3, "section order", {}),
    (lambda: qvdsp.qvbiln([0, 0], [0, 0]), "qvbiln", 1, "all coefficients", {}),
    (lambda: qvdsp.qvxfrm([1, 0, 0], [1, 1, 1], 5, 0.1, 0.2), "qvxfrm", 4, "iband", {}),
    (lambda: qvdsp.qvbutt(4, 3, 2), "qvbutt", 2, "k is below 1", {}),
    (lambda: qvdsp.qvchb1(4, 1, 2, -1.0), "qvchb1", 3, "eps", {}),
    (lambda: qvdsp.qvchb2(4, 1, 2, 2.0, 0.5), "qvchb2", 4, "A is below 1", {}),
    (lambda: qvdsp.qvbesl(30, 1.0, 30), "qvbesl", 1, "n is out of range", {}),
    (lambda: qvdsp.qvfird(10, 1, 0.7, 0.0, 4), "qvfird", 4, "f1", {"b": np.zeros(11)}),
    (lambda: qvdsp.qvfirl(0, 0.2, 4), "qvfirl", 1, "L is not above 0", {}),
    (lambda: qvdsp.qvlatc([1, 0], [-1.5]), "qvlatc", 1, "reflection coefficient", {}),
    (lambda: qvdsp.qvcorr(np.ones(6), None, 1), "qvcorr", 1, "power of two", {}),
    (lambda: qvdsp.qvcorr(np.ones(8), None, 8), "qvcorr", 2, "M is negative", {}),
    (lambda: qvdsp.qvconv(np.ones(8), None, 1), "qvconv", 3, "wrap-around", {}),
    (lambda: qvdsp.qvzint(np.ones(4), 0.3), "qvzint", 1, "2^-j", {}),
    (lambda: qvdsp.qvlint(np.ones(4), 1.5), "qvlint", 1, "inside (0, 1)", {}),
    (lambda: qvdsp.qvnorm([1, 2], [1, 2], 3), "qvnorm", 2, "degree L", {}),
    (lambda: qvdsp.qvsolv([[0, 1], [1, 0]], [1, 1]), "qvsolv", 2, "pivot", {"b": np.zeros(2)}),
    (lambda: qvdsp.qvlevs([0, 0], [1, 1]), "qvlevs", 2, "r(0)", {}),
    (lambda: qvdsp.qvdurb([1]), "qvdurb", 1, "L is negative", {}),
    (lambda: qvdsp.qvnlms(np.ones(4), np.ones(4), np.zeros(2), 1.5, 1.0, 0.1), "qvnlms", 2, "mu", {}),
    (lambda: qvdsp.qvrftm(0, [1, 2]), "qvrftm", 2, "isign", {}),
    (lambda: qvdsp.qvrftm(1, [3, 3, 3]), "qvrftm", 3, "no edge", {}),
    (lambda: qvdsp.qvorth([1, 2], 2), "qvorth", 2, "N is below L", {}),
    (lambda: qvdsp.qvorth(np.ones(200), 60), "qvorth", 4, "not a normal float", {}),
    (lambda: qvdsp.qvpoly(-1.0, [1, 2, 3], 1), "qvpoly", 3, "T is not above 0", {}),
    (lambda: qvdsp.qvline([1, 1, 1], [1, 2, 3]), "qvline", 2, "too close", {"slope": 0.0, "icept": 0.0}),
    (lambda: qvdsp.qvexpf([1, 2], [1, -2]), "qvexpf", 3, "y value", {}),
    (lambda: qvdsp.qvpwrf([0, 2], [1, 2]), "qvpwrf", 3, "x or y", {}),
    (lambda: qvdsp.qvxexp([], []), "qvxexp", 1, "no points", {}),
    (lambda: qvdsp.qvdecm([1, 2], 3.0), "qvdecm", 1, "ratio", {}),
]


@pytest.mark.parametrize("call,routine,code,words,outputs", ERRORS, ids=[f"{e[1]}-{e[2]}" for e in ERRORS])
def test_error_codes_raise_qvdsp_error(call, routine, code, words, outputs):
    with pytest.raises(qvdsp.Error) as info:
        call()
    err = info.value
    assert isinstance(err, ValueError)
    assert err.routine == routine and err.code == code
    assert str(err).startswith(routine + ": ") and words in str(err) and f"(error {code})" in str(err)
    for name, value in outputs.items():
        np.testing.assert_array_equal(getattr(err, name), value)
        np.testing.assert_array_equal(err.outputs[name], value)


def test_failure_outputs_of_the_filters():
    # an unstable recursion passes 1e10 at some sample k: the record holds outputs up to k
    x = np.ones(200, np.float32)
    with pytest.raises(qvdsp.Error) as info:
        qvdsp.qvfilt([1.0], [-2.0], x)
    e = info.value
    k = int(np.argmax(np.abs(e.x) > 1e10))
    assert e.code == 1 and k > 0 and np.all(e.x[k + 1:] == 1)
    ok, _, _ = qvdsp.qvfilt([1.0], [-2.0], x[:k])
    np.testing.assert_array_equal(e.x[:k], ok)
    assert e.px.shape == (1,) and e.py.shape == (1,)
    # the cascade names the failing section
    b = np.array([[1.0, 1.0], [0.0, 0.0]], np.float32)
    a = np.array([[-0.5], [-2.0]], np.float32).reshape(1, 2)
    with pytest.raises(qvdsp.Error) as info:
        qvdsp.qvcflt(b, a, x)
    assert info.value.code == 2 and "section 2" in str(info.value)
    # a failed Welch call with a bad window carries y (zeros) and nseg
    with pytest.raises(qvdsp.Error) as info:
        qvdsp.qvpowr(np.ones(64), 8, 9, 0.5)
    assert info.value.nseg == 7 and np.all(info.value.y == 0)


BAD_ARGUMENTS = [
    (lambda: qvdsp.qvpowr(np.ones(64, complex), 8, 4, 0.5), TypeError, "x must convert to float32"),
    (lambda: qvdsp.qvpowr(["a"] * 64, 8, 4, 0.5), TypeError, "x must convert to float32"),
    (lambda: qvdsp.qvpowr(None, 8, 4, 0.5), TypeError, "x must be an array"),
    (lambda: qvdsp.qvpowr(np.ones((8, 8)), 8, 4, 0.5), ValueError, "x must be 1-D"),
    (lambda: qvdsp.qvpowi(np.ones(64) * 0.5, 8, 4, 0.5), TypeError, "ix must convert to int32"),
    (lambda: qvdsp.qvpowi(np.full(64, 2**40), 8, 4, 0.5), ValueError, "outside the int32 range"),
    (lambda: qvdsp.qvcros(np.ones(64), np.ones(63), 8, 4, 0.5), ValueError, "y must have 64 elements, got 63"),
    (lambda: qvdsp.qvfft(np.ones(8), inplace=True), TypeError, "x must have dtype complex64"),
    (lambda: qvdsp.qvfft(np.ones(16, np.complex64)[::2], inplace=True), ValueError, "C-contiguous"),
    (lambda: qvdsp.qvfft([1, 2], inplace=True), TypeError, "numpy array"),
    (lambda: qvdsp.qvfft(np.ones(8), out=np.empty(4, np.complex64)), ValueError, "out must have 8 elements"),
    (lambda: qvdsp.qvfilt([1], [], [1, 2], px=[0, 0]), ValueError, "px must have 1 elements, got 2"),
    (lambda: qvdsp.qvcflt(np.ones((3, 2)), np.ones((2, 3)), [1.0]), ValueError, "a must have shape (2, 2)"),
    (lambda: qvdsp.qvfird(2**31 - 1, 1, 0.1, 0.0, 4), ValueError, "more than the routine's sizes can count"),
    (lambda: qvdsp.qvbesl(3, 1.0, 2**31 - 1), ValueError, "more than the routine's sizes can count"),
]


@pytest.mark.parametrize("call,exc,words", BAD_ARGUMENTS)
def test_bad_arguments_name_the_argument(call, exc, words):
    with pytest.raises(exc) as info:
        call()
    assert not isinstance(info.value, qvdsp.Error)
    assert words in str(info.value)


def test_read_only_array_is_refused_in_place_and_read_otherwise():
    x = np.ones(8, np.complex64)
    x.flags.writeable = False
    with pytest.raises(ValueError, match="read-only"):
        qvdsp.qvfft(x, inplace=True)
    assert qvdsp.qvfft(x)[0] == 8


def documented_routines():
    """The routines of the reference entries (docs/reference), each with its Python call."""
    import tomllib
    from pathlib import Path

    ref = Path(__file__).resolve().parents[2] / "docs/reference"
    return sorted(n for p in ref.glob("*.toml") for n, e in tomllib.loads(p.read_text()).items()
                  if n != "group" and "python" in e)


def test_module_surface():
    assert qvdsp.__version__ == "1.0.0"
    names = [n for n in dir(qvdsp) if n.startswith("qv")]
    assert names == documented_routines()
    for n in names:
        doc = getattr(qvdsp, n).__doc__
        for part in ("\nParameters\n", "\nReturns\n", "\nRaises\n", "\nExamples\n"):
            assert part in doc, (n, part)
