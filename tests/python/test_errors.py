# The error mapping: a nonzero code raises qvdsp.Error (a ValueError) with the routine,
# the code, a plain message and the outputs the routine defines on that failure; bad
# arguments raise TypeError/ValueError naming the argument.
import inspect
import warnings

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
    (lambda: qvdsp.qvpowr(np.ones(64), 8, 9, 0.5), "qvpowr", 1, "window code",
     {"y": np.zeros(9), "nseg": 7, "w": lambda w: np.all(w[:16] == 1) and w.shape == (18,)}),
    (lambda: qvdsp.qviird(3, 3, 2, 2, 0.05, 0.1, 0.2, 0.3, 40), "qviird", 3, "section order",
     {"b": np.zeros((3, 2)), "a": np.zeros((2, 2))}),
    # 1 - s becomes 2 z^-1: no constant term to normalise by; bk, ak hold the sums
    (lambda: qvdsp.qvbiln([1, 0], [1, -1]), "qvbiln", 2, "constant term", {"bk": [1, 1], "ak": [2]}),
    (lambda: qvdsp.qvfird(10, 1, 0.7, 0.0, 4), "qvfird", 4, "f1", {"b": np.zeros(11)}),
    (lambda: qvdsp.qvfirl(0, 0.2, 4), "qvfirl", 1, "L is not above 0", {}),
    (lambda: qvdsp.qvlatc([1, 0], [-1.5]), "qvlatc", 1, "reflection coefficient", {"k": [-1.5], "c": [0, 0]}),
    (lambda: qvdsp.qvcorr(np.ones(6), None, 1), "qvcorr", 1, "power of two", {}),
    (lambda: qvdsp.qvcorr(np.ones(8), None, 8), "qvcorr", 2, "M is negative", {}),
    (lambda: qvdsp.qvconv(np.ones(8), None, 1), "qvconv", 3, "wrap-around", {}),
    (lambda: qvdsp.qvzint(np.ones(4), 0.3), "qvzint", 1, "2^-j", {}),
    (lambda: qvdsp.qvlint(np.ones(4), 1.5), "qvlint", 1, "inside (0, 1)", {}),
    (lambda: qvdsp.qvnorm([1, 2], [1, 2], 3), "qvnorm", 2, "degree L", {}),
    (lambda: qvdsp.qvsolv([[0, 1], [1, 0]], [1, 1]), "qvsolv", 2, "pivot", {"b": np.zeros(2)}),
    (lambda: qvdsp.qvlevs([0, 0], [1, 1]), "qvlevs", 2, "r(0)", {}),
    (lambda: qvdsp.qvdurb([1]), "qvdurb", 1, "L is negative", {}),
    (lambda: qvdsp.qvdurb([]), "qvdurb", 1, "L is negative", {}),
    (lambda: qvdsp.qvdurb([0, 0, 0]), "qvdurb", 2, "r(0)", {"b": np.zeros(2)}),
    (lambda: qvdsp.qvnlms(np.ones(4), np.ones(4), np.zeros(2), 1.5, 1.0, 0.1), "qvnlms", 2, "mu", {}),
    # a weight of 2^37 makes the first output too large: nothing adapted, px(0) the input
    (lambda: qvdsp.qvnlms(np.ones(4), np.ones(4), [2.0**37, 0], 0.1, 1.0, 0.1), "qvnlms", 5, "1e10",
     {"x": [2.0**37, 1, 1, 1], "b": [2.0**37, 0], "sig": 1.0, "px": [1, 0]}),
    (lambda: qvdsp.qvrftm(0, [1, 2]), "qvrftm", 2, "isign", {}),
    (lambda: qvdsp.qvrftm(1, [3, 3, 3]), "qvrftm", 3, "no edge", {}),
    (lambda: qvdsp.qvorth([1, 2], 2), "qvorth", 2, "N is below L", {}),
    (lambda: qvdsp.qvorth(np.ones(200), 60), "qvorth", 4, "not a normal float",
     {"A": qvdsp.qvgram(200, 60), "c": lambda c: c.shape == (61,)}),
    # qvorth has run before T is refused: its c and A come with the error
    (lambda: qvdsp.qvpoly(-1.0, [1, 2, 4], 1), "qvpoly", 3, "T is not above 0",
     dict(zip("cA", qvdsp.qvorth([1, 2, 4], 1)))),
    (lambda: qvdsp.qvline([1, 1, 1], [1, 2, 3]), "qvline", 2, "too close", {"slope": 0.0, "icept": 0.0}),
    # the fits: both results 0, the data as far as they were linearised
    (lambda: qvdsp.qvexpf([1, 2], [1, -2]), "qvexpf", 3, "y value",
     {"base": 0.0, "scale": 0.0, "x": [1, 2], "y": [0, -2]}),
    (lambda: qvdsp.qvexpf([1, 1], [10, 10]), "qvexpf", 2, "too close", {"base": 0.0, "scale": 0.0, "y": [1, 1]}),
    (lambda: qvdsp.qvpwrf([0, 2], [1, 2]), "qvpwrf", 3, "x or y", {"scale": 0.0, "power": 0.0, "x": [0, 2], "y": [1, 2]}),
    (lambda: qvdsp.qvpwrf([100, 100], [1, 10]), "qvpwrf", 2, "too close",
     {"scale": 0.0, "power": 0.0, "x": [2, 2], "y": [0, 1]}),
    (lambda: qvdsp.qvxexp([], []), "qvxexp", 1, "no points", {"rate": 0.0, "scale": 0.0}),
    (lambda: qvdsp.qvxexp([1, -1], [1, 1]), "qvxexp", 3, "x or y", {"rate": 0.0, "scale": 0.0, "y": [0, 1]}),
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
    assert set(outputs) <= set(err.outputs)
    for name, value in outputs.items():
        assert getattr(err, name) is err.outputs[name]
        if callable(value):
            assert value(err.outputs[name]), name
        else:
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
    # lengths the FFT family cannot take (the routines would leave the values as they are)
    (lambda: qvdsp.qvfft(np.arange(12.0)), ValueError, "x has 12 elements; the transform takes a power of two"),
    (lambda: qvdsp.qvfft(np.ones(0, np.complex64)), ValueError, "a power of two (1, 2, 4, 8, ...)"),
    (lambda: qvdsp.qvdfft(np.ones(6, complex), out=np.empty(6, complex)), ValueError, "power of two"),
    (lambda: qvdsp.qvrfft(np.arange(12.0)), ValueError, "x has 12 elements; the transform takes a power of two >= 2"),
    (lambda: qvdsp.qvrfft(np.ones(1)), ValueError, "power of two >= 2"),
    (lambda: qvdsp.qvrfft(np.ones(0)), ValueError, "power of two >= 2"),
    (lambda: qvdsp.qvrfft(np.ones(1024, np.float32), inplace=True), ValueError,
     "x has 1024 reals; x holds N+2 reals, N a power of two >= 2 (4, 6, 10, 18, 34, ... reals)"),
    (lambda: qvdsp.qvdrft(np.ones(3)), ValueError, "power of two >= 2"),
    (lambda: qvdsp.qvifft(np.ones(12)), ValueError, "x has 12 reals; x holds N+2 reals"),
    (lambda: qvdsp.qvifft(np.ones(3)), ValueError, "N+2 reals"),
    (lambda: qvdsp.qvdift(np.ones(2)), ValueError, "N+2 reals"),
    # an even isign breaks the butterflies' W^(N/2) = -1
    (lambda: qvdsp.qvfft(np.ones(8), isign=0), ValueError, "isign must be odd"),
    (lambda: qvdsp.qvdfft(np.ones(8), 2), ValueError, "isign must be odd"),
    # a lattice without a ladder tap would return x unchanged
    (lambda: qvdsp.qvlatf([], [], [1, 2, 3]), ValueError, "c must have at least 1 elements, got 0"),
    # arguments pybind11 cannot convert: named, with what they take
    (lambda: qvdsp.qvidft(np.ones(3, np.complex64), 4.0), TypeError, "qvidft: N must be an integer, got float"),
    (lambda: qvdsp.qvidft(np.ones(3, np.complex64), N=2**31), ValueError, "N must be in the int32 range"),
    (lambda: qvdsp.qvidft([]), ValueError, "X must have at least 1 bin"),
    (lambda: qvdsp.qvpowr(x512, M=8.0, iwindo=4, ovrlap=0.5), TypeError, "qvpowr: M must be an integer, got float 8.0"),
    (lambda: qvdsp.qvpowr(x512, 2**31, 4, 0.5), ValueError, "qvpowr: M must be in the int32 range"),
    (lambda: qvdsp.qvpowr(x512, 8, 4, "half"), TypeError, "qvpowr: ovrlap must be a real number, got str"),
    (lambda: qvdsp.qvpowr(x512, 8, 4, None), TypeError, "ovrlap must be a real number, got NoneType"),
    (lambda: qvdsp.qvfft(np.ones(8), inplace=[1]), TypeError, "qvfft: inplace must be True or False, got list"),
    (lambda: qvdsp.qvpowr(x512, nperseg=256), TypeError,
     "qvpowr: no argument named 'nperseg'; the nearest is 'M' (arguments: x, M, iwindo, ovrlap)"),
    (lambda: qvdsp.qvfilt([1], [], [1.0], zi=[0]), TypeError, "qvfilt: no argument named 'zi'; the nearest is 'px'"),
    (lambda: qvdsp.qvpowr(x512, m=8, iwindo=4, ovrlap=0.5), TypeError, "the nearest is 'M'"),
    (lambda: qvdsp.qvcros(x512, x512, 8, 4, ovrlp=0.5), TypeError, "no argument named 'ovrlp'; the nearest is 'ovrlap'"),
    (lambda: qvdsp.qvpowr(x512, 8, 4), TypeError, "qvpowr: missing argument ovrlap"),
    (lambda: qvdsp.qvpowr(x512, 8, 4, 0.5, 1), TypeError, "takes at most 4 positional arguments, got 5"),
    (lambda: qvdsp.qvpowr(x512, 8, 4, 0.5, M=8), TypeError, "got M both by position and as a keyword"),
    (lambda: qvdsp.qvfft(np.ones(8), -1, None), TypeError, "takes at most 2 positional arguments"),
    # masked arrays: the mask would be ignored
    (lambda: qvdsp.qvmean(np.ma.masked_array([1.0, 2, 100], mask=[0, 0, 1])), TypeError,
     "qvmean: x is a masked array, whose mask would be ignored: pass x.compressed()"),
    (lambda: qvdsp.qvfft(np.ma.masked_array(np.ones(8, np.complex64)), inplace=True), TypeError, "masked array"),
    (lambda: qvdsp.qvcflt(np.ma.masked_array(np.ones((3, 1))), np.ones((2, 1)), [1.0]), TypeError,
     "b is a masked array"),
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


def test_every_function_has_a_signature_and_keeps_its_docstring():
    # inspect.signature (Jupyter, IDEs) gives the call that each docstring's first line shows
    for name in (n for n in dir(qvdsp) if n.startswith("qv")):
        f = getattr(qvdsp, name)
        first = f.__doc__.split("\n")[0]
        assert name + str(inspect.signature(f)) == first, name
    sig = inspect.signature(qvdsp.qvfft)
    assert str(sig) == "(x, isign=-1, *, out=None, inplace=False)"
    assert sig.parameters["out"].kind is inspect.Parameter.KEYWORD_ONLY
    assert inspect.signature(qvdsp.qvpowr).bind(np.ones(64), M=8, iwindo=4, ovrlap=0.5)
    # pickled by name, as functions of a module are (process pools, dask)
    import pickle
    assert pickle.loads(pickle.dumps(qvdsp.qvpowr)) is qvdsp.qvpowr


def test_an_early_stop_returns_its_result_and_warns(rng):
    import scipy.linalg
    import scipy.signal as ss
    # an AR(4) record: past order 4 the explained power stops growing and the recursion stops
    x = ss.lfilter([1.0], [1, -0.9, 0.6, -0.3, 0.2], rng.standard_normal(8000))
    r = (np.correlate(x, x, "full")[7999:8009] / 8000).astype(np.float32)
    with pytest.warns(qvdsp.EarlyStop) as record:
        b, a = qvdsp.qvlevs(r[:9], r[1:10])
    w = record[0].message
    assert isinstance(w, RuntimeWarning) and w.routine == "qvlevs" and w.code == 3
    assert "stopped early" in str(w) and w.b is w.outputs["b"]
    k = int(np.count_nonzero(b))  # the last completed order's coefficients, higher ones 0
    assert 5 <= k < 9 and np.all(b[k:] == 0)
    want = scipy.linalg.solve_toeplitz(r[:k].astype(np.float64), r[1:k + 1].astype(np.float64))
    np.testing.assert_allclose(b[:k], want, rtol=1e-4, atol=1e-6)
    np.testing.assert_array_equal(w.b, b)
    with pytest.warns(qvdsp.EarlyStop, match="qvdurb"):
        bd = qvdsp.qvdurb(r[:10])
    np.testing.assert_allclose(bd, b, rtol=1e-4, atol=1e-6)
    # warnings as errors: raised as before, a qvdsp.Error carrying the result
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(qvdsp.Error) as info:
            qvdsp.qvlevs(r[:9], r[1:10])
    assert isinstance(info.value, qvdsp.EarlyStop) and info.value.code == 3
    np.testing.assert_array_equal(info.value.b, b)
    # a failure still raises, with no warning
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(qvdsp.Error) as info:
            qvdsp.qvlevs([0, 0], [1, 1])
    assert not isinstance(info.value, Warning)


def test_a_short_result_does_not_keep_the_binding_buffer_alive():
    x = np.arange(4001, dtype=np.float32)
    y, Ni = qvdsp.qvdecm(x, 40.0)
    assert Ni == 100 and y.shape == (101,) and y.base is None and y.nbytes == 404
    np.testing.assert_array_equal(y, x[::40])
    X, K = qvdsp.qvchrp(np.ones(1000), 1023, 0.0, 0.1)
    assert K == 24 and X.shape == (25,) and X.base is None and X.nbytes == 25 * 8
    r = qvdsp.qvcorr(np.r_[np.ones(8), np.zeros(8)], None, 4)
    assert r.shape == (16,) and r.base is None
