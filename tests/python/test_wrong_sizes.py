# Wrong sizes for every routine with an array argument: every case raises TypeError or
# ValueError (qvdsp.Error where the routine itself refuses the size), and none reaches
# memory outside an array. The sanitizer build runs this file with AddressSanitizer
# preloaded, so an access past an array's end aborts the run.
import numpy as np
import pytest

import qvdsp
from conftest import SANITIZED

f32 = lambda n: np.ones(n, np.float32)  # noqa: E731
c64 = lambda n: np.ones(n, np.complex64)  # noqa: E731
two_d = np.ones((4, 4), np.float32)
strided = np.ones(32, np.complex64)[::2]

S = np.ones((3, 2), np.float32)  # sections with Ls = 2, Ns = 2
A = np.ones((2, 2), np.float32)

WRONG = [
    ("qvfft", lambda: qvdsp.qvfft(two_d)),
    ("qvfft", lambda: qvdsp.qvfft(f32(8), inplace=True)),
    ("qvfft", lambda: qvdsp.qvfft(strided, inplace=True)),
    ("qvfft", lambda: qvdsp.qvfft(c64(8), out=c64(7))),
    ("qvfft", lambda: qvdsp.qvfft(c64(8), out=c64(9))),
    ("qvdfft", lambda: qvdsp.qvdfft(c64(8), inplace=True)),
    ("qvdfft", lambda: qvdsp.qvdfft(np.ones(8, complex), out=np.ones(4, complex))),
    ("qvrfft", lambda: qvdsp.qvrfft(f32(8), out=f32(8))),
    ("qvrfft", lambda: qvdsp.qvrfft(f32(1), inplace=True)),
    ("qvrfft", lambda: qvdsp.qvrfft(c64(8))),
    ("qvdrft", lambda: qvdsp.qvdrft(np.ones(8), out=np.ones(9))),
    ("qvdrft", lambda: qvdsp.qvdrft(f32(10), inplace=True)),
    ("qvifft", lambda: qvdsp.qvifft(f32(1))),
    ("qvifft", lambda: qvdsp.qvifft(f32(10), out=f32(8))),
    ("qvdift", lambda: qvdsp.qvdift(np.ones(1))),
    ("qvdift", lambda: qvdsp.qvdift(np.ones((2, 5)))),
    ("qvcomp", lambda: qvdsp.qvcomp(two_d, 0.1)),
    ("qvcomp", lambda: qvdsp.qvcomp(c64(4), 0.1)),
    ("qvdft", lambda: qvdsp.qvdft(two_d)),
    ("qvidft", lambda: qvdsp.qvidft(c64(3), N=8)),
    ("qvidft", lambda: qvdsp.qvidft(c64(5), N=4)),
    ("qvidft", lambda: qvdsp.qvidft(c64(3), N=-1)),
    ("qvcdft", lambda: qvdsp.qvcdft(np.ones((2, 2), complex))),
    ("qvchrp", lambda: qvdsp.qvchrp(c64(0), 15, 0.0, 0.2)),
    ("qvchrp", lambda: qvdsp.qvchrp(c64(16), 15, 0.0, 0.2)),
    ("qvchrp", lambda: qvdsp.qvchrp(c64(40), 31, 0.0, 0.2)),
    ("qvmask", lambda: qvdsp.qvmask(two_d, 4)),
    ("qvmask", lambda: qvdsp.qvmask(np.ones(8), 4, inplace=True)),
    ("qvdmas", lambda: qvdsp.qvdmas(f32(8), 4, inplace=True)),
    ("qvpowr", lambda: qvdsp.qvpowr(f32(15), 8, 4, 0.5)),
    ("qvpowr", lambda: qvdsp.qvpowr(f32(0), 8, 4, 0.5)),
    ("qvpowr", lambda: qvdsp.qvpowr(f32(64), 2**30, 4, 0.5)),
    ("qvpowr", lambda: qvdsp.qvpowr(f32(64), -8, 4, 0.5)),
    ("qvpowi", lambda: qvdsp.qvpowi(np.ones(15, np.int32), 8, 4, 0.5)),
    ("qvpowi", lambda: qvdsp.qvpowi(f32(64), 8, 4, 0.5)),
    ("qvdpow", lambda: qvdsp.qvdpow(np.ones(7), 4, 4, 0.5)),
    ("qvcros", lambda: qvdsp.qvcros(f32(64), f32(32), 8, 4, 0.5)),
    ("qvcros", lambda: qvdsp.qvcros(f32(15), f32(15), 8, 4, 0.5)),
    ("qvdcro", lambda: qvdsp.qvdcro(np.ones(64), np.ones(65), 8, 4, 0.5)),
    ("qvdcro", lambda: qvdsp.qvdcro(np.ones(64), np.ones(64), 64, 4, 0.5)),
    ("qvgain", lambda: qvdsp.qvgain([], [], 0.1)),
    ("qvgain", lambda: qvdsp.qvgain(two_d, [], 0.1)),
    ("qvgain", lambda: qvdsp.qvgain([1], [1], two_d)),
    ("qvunwp", lambda: qvdsp.qvunwp(two_d, 1)),
    ("qvunwp", lambda: qvdsp.qvunwp(np.ones(4), 1, inplace=True)),
    ("qvxfrm", lambda: qvdsp.qvxfrm([1, 0, 0], [1, 1], 1, 0.1, 0.2)),
    ("qvxfrm", lambda: qvdsp.qvxfrm([], [], 1, 0.1, 0.2)),
    ("qvxfrm", lambda: qvdsp.qvxfrm([1, 0], [1, 1], 3, 0.1, 0.2)),
    ("qvbiln", lambda: qvdsp.qvbiln([1], [1, 1])),
    ("qvbiln", lambda: qvdsp.qvbiln([], [])),
    ("qvfilt", lambda: qvdsp.qvfilt([], [], f32(4))),
    ("qvfilt", lambda: qvdsp.qvfilt([1, 1], [0.5], f32(4), px=[0])),
    ("qvfilt", lambda: qvdsp.qvfilt([1, 1], [0.5], f32(4), py=[0, 0])),
    ("qvfilt", lambda: qvdsp.qvfilt([1, 1], [0.5], np.ones(4), inplace=True)),
    ("qvfltr", lambda: qvdsp.qvfltr([1], [0.5, 0.1], f32(4), py=[0])),
    ("qvfltr", lambda: qvdsp.qvfltr([1], [], two_d)),
    ("qvcflt", lambda: qvdsp.qvcflt(S, A[:1], f32(8))),
    ("qvcflt", lambda: qvdsp.qvcflt(S, np.ones((2, 3)), f32(8))),
    ("qvcflt", lambda: qvdsp.qvcflt(S.ravel(), A.ravel(), f32(8))),
    ("qvcflt", lambda: qvdsp.qvcflt(S, A, f32(8), px=np.zeros((2, 2)))),
    ("qvcflt", lambda: qvdsp.qvcflt(S, A, f32(8), py=np.zeros((2, 3)))),
    ("qvcflt", lambda: qvdsp.qvcflt(np.ones((0, 2)), np.ones((0, 2)), f32(8))),
    ("qvpflt", lambda: qvdsp.qvpflt(S, A, f32(8), px=np.zeros(6))),
    ("qvpflt", lambda: qvdsp.qvpflt(np.ones((1, 2)), np.ones((0, 2)), f32(8))),
    ("qvpflt", lambda: qvdsp.qvpflt(S, np.ones((3, 2)), f32(8))),
    ("qvresp", lambda: qvdsp.qvresp(two_d, 4, [1], [])),
    ("qvresp", lambda: qvdsp.qvresp([1], 4, [1], two_d)),
    ("qvlatf", lambda: qvdsp.qvlatf([0.5, 0.2], [1, 1], f32(4))),
    ("qvlatf", lambda: qvdsp.qvlatf([0.5], [1, 1], f32(4), bs=[0])),
    ("qvlatf", lambda: qvdsp.qvlatf([0.5], [], f32(4))),
    ("qvlatf", lambda: qvdsp.qvlatf([], [], f32(3))),
    ("qvlatc", lambda: qvdsp.qvlatc([1, 1, 1], [0.5])),
    ("qvlatc", lambda: qvdsp.qvlatc([1], [0.5])),
    ("qvcorr", lambda: qvdsp.qvcorr(f32(8), f32(4), 1)),
    ("qvcorr", lambda: qvdsp.qvcorr(f32(0), None, 0)),
    ("qvcorr", lambda: qvdsp.qvcorr(f32(2), None, 0)),
    ("qvdcor", lambda: qvdsp.qvdcor(np.ones(8), np.ones(16), 1)),
    ("qvdcor", lambda: qvdsp.qvdcor(np.ones(12), None, 1)),
    ("qvconv", lambda: qvdsp.qvconv(f32(8), f32(9), 1)),
    ("qvconv", lambda: qvdsp.qvconv(f32(3), None, 0)),
    ("qvzint", lambda: qvdsp.qvzint(f32(0), 0.5)),
    ("qvzint", lambda: qvdsp.qvzint(two_d, 0.5)),
    ("qvzint", lambda: qvdsp.qvzint(f32(4), 2.0**-40)),
    ("qvlint", lambda: qvdsp.qvlint(f32(0), 0.5)),
    ("qvlint", lambda: qvdsp.qvlint(f32(1000), 1e-9)),
    ("qvnorm", lambda: qvdsp.qvnorm(f32(4), f32(5), 1)),
    ("qvnorm", lambda: qvdsp.qvnorm(f32(4), f32(4), 100)),
    ("qvsolv", lambda: qvdsp.qvsolv(np.eye(3), [1, 1])),
    ("qvsolv", lambda: qvdsp.qvsolv(np.ones(4), [1, 1])),
    ("qvsolv", lambda: qvdsp.qvsolv(np.ones((2, 3)), [1, 1])),
    ("qvlevs", lambda: qvdsp.qvlevs([], [])),
    ("qvlevs", lambda: qvdsp.qvlevs([1, 0.5], [1])),
    ("qvdurb", lambda: qvdsp.qvdurb(two_d)),
    ("qvnlms", lambda: qvdsp.qvnlms(f32(8), f32(7), f32(2), 0.1, 1.0, 0.1)),
    ("qvnlms", lambda: qvdsp.qvnlms(f32(8), f32(8), f32(2), 0.1, 1.0, 0.1, px=f32(3))),
    ("qvnlms", lambda: qvdsp.qvnlms(np.ones(8), f32(8), f32(2), 0.1, 1.0, 0.1, inplace=True)),
    ("qvmean", lambda: qvdsp.qvmean(two_d)),
    ("qvdmea", lambda: qvdsp.qvdmea(np.ones(3, complex))),
    ("qvimea", lambda: qvdsp.qvimea(f32(3))),
    ("qvvari", lambda: qvdsp.qvvari(two_d)),
    ("qvdvar", lambda: qvdsp.qvdvar(np.array(["1", "2"]))),
    ("qvivar", lambda: qvdsp.qvivar(np.array([2**33, 1]))),
    ("qvlmts", lambda: qvdsp.qvlmts(two_d)),
    ("qvilmt", lambda: qvdsp.qvilmt(f32(3))),
    ("qvivar", lambda: qvdsp.qvivar(np.array([2**64 - 1], np.uint64))),
    ("qvrftm", lambda: qvdsp.qvrftm(1, two_d)),
    ("qvrftm", lambda: qvdsp.qvrftm(1, [])),
    ("qvorth", lambda: qvdsp.qvorth(f32(3), 5)),
    ("qvorth", lambda: qvdsp.qvorth(two_d, 1)),
    ("qvpoly", lambda: qvdsp.qvpoly(1.0, f32(3), 3)),
    ("qvpoly", lambda: qvdsp.qvpoly(1.0, f32(3), -2)),
    ("qvline", lambda: qvdsp.qvline(f32(3), f32(4))),
    ("qvexpf", lambda: qvdsp.qvexpf(f32(4), f32(3))),
    ("qvpwrf", lambda: qvdsp.qvpwrf(f32(2), f32(3))),
    ("qvxexp", lambda: qvdsp.qvxexp(f32(3), two_d)),
    ("qvdecm", lambda: qvdsp.qvdecm(f32(0), 2.0)),
    ("qvdecm", lambda: qvdsp.qvdecm(f32(3), 5.0)),
]

# Every routine with an array argument appears in the table.
ARRAY_ROUTINES = {
    "qvfft", "qvrfft", "qvifft", "qvdfft", "qvdrft", "qvdift", "qvcomp", "qvdft", "qvidft", "qvcdft",
    "qvchrp", "qvmask", "qvpowr", "qvpowi", "qvcros", "qvdmas", "qvdpow", "qvdcro", "qvgain", "qvunwp",
    "qvxfrm", "qvbiln", "qvfilt", "qvfltr", "qvcflt", "qvresp", "qvlatf", "qvlatc", "qvpflt", "qvcorr",
    "qvdcor", "qvconv", "qvzint", "qvlint", "qvnorm", "qvsolv", "qvlevs", "qvdurb", "qvnlms", "qvmean",
    "qvdmea", "qvimea", "qvvari", "qvdvar", "qvivar", "qvlmts", "qvilmt", "qvrftm", "qvorth", "qvpoly",
    "qvline", "qvexpf", "qvpwrf", "qvxexp", "qvdecm",
}


def test_the_table_covers_every_routine_with_an_array_argument():
    assert {name for name, _ in WRONG} == ARRAY_ROUTINES


@pytest.mark.parametrize("name,call", WRONG, ids=[f"{n}-{i}" for i, (n, _) in enumerate(WRONG)])
def test_wrong_size_raises(name, call):
    with pytest.raises((TypeError, ValueError)):
        call()


# The smallest and emptiest extents the routines accept: each returns or raises
# qvdsp.Error, and reads and writes only inside its arrays.
EDGES = [
    lambda: qvdsp.qvfft(c64(1)), lambda: qvdsp.qvrfft(f32(2)), lambda: qvdsp.qvrfft(f32(4), inplace=True),
    lambda: qvdsp.qvifft(f32(4)), lambda: qvdsp.qvdrft(np.ones(2)), lambda: qvdsp.qvdift(np.ones(4)),
    lambda: qvdsp.qvdfft(np.ones(1, complex)),
    lambda: qvdsp.qvdft(f32(0)), lambda: qvdsp.qvdft(f32(1)), lambda: qvdsp.qvidft(c64(1), N=1),
    lambda: qvdsp.qvidft(c64(1), N=0), lambda: qvdsp.qvcdft(c64(0)), lambda: qvdsp.qvcomp(f32(0), 0.2),
    lambda: qvdsp.qvchrp(c64(1), 3, 0.0, 0.5), lambda: qvdsp.qvchrp(c64(3), 3, 0.0, 0.5),
    lambda: qvdsp.qvchrp(c64(4), 3, 0.0, 0.5), lambda: qvdsp.qvchrp(c64(2), -1, 0.0, 0.5),
    lambda: qvdsp.qvmask(f32(0), 4), lambda: qvdsp.qvmask(f32(1), 4), lambda: qvdsp.qvdmas(np.ones(2), 2),
    lambda: qvdsp.qvpowr(f32(8), 4, 4, 0.5), lambda: qvdsp.qvpowr(f32(8), 4, 4, 1.0),
    lambda: qvdsp.qvpowr(f32(8), 4, 4, -3.0), lambda: qvdsp.qvpowr(f32(9), 4, 0, 0.5),
    lambda: qvdsp.qvpowi(np.ones(8, np.int32), 4, 6, 0.0), lambda: qvdsp.qvdpow(np.ones(8), 4, 7, 0.0),
    lambda: qvdsp.qvcros(f32(8), f32(8), 4, 2, 0.9), lambda: qvdsp.qvdcro(np.ones(8), np.ones(8), 4, 3, 0.5),
    lambda: qvdsp.qvgain([1], [], 0.1), lambda: qvdsp.qvunwp(f32(0), 1), lambda: qvdsp.qvunwp(f32(1), 2),
    lambda: qvdsp.qviird(3, 1, 1, 2, 0.1, 0.2, 0.3, 0.4, 40), lambda: qvdsp.qviird(3, 3, 1, 4, 0.1, 0.2, 0.3, 0.4, 40),
    lambda: qvdsp.qviird(1, 4, 2, 6, 0.1, 0.2, 0.3, 0.4, 40), lambda: qvdsp.qviird(2, 3, 1, 3, 0.1, 0.2, 0.3, 0.4, 40),
    lambda: qvdsp.qviird(3, 1, 2, 1, 0.1, 0.2, 0.3, 0.4, 40), lambda: qvdsp.qviird(3, 1, 2, 0, 0.1, 0.2, 0.3, 0.4, 40),
    lambda: qvdsp.qviird(3, 1, 2, -1, 0.1, 0.2, 0.3, 0.4, 40), lambda: qvdsp.qviird(3, 1, 0, 2, 0.1, 0.2, 0.3, 0.4, 40),
    lambda: qvdsp.qvxfrm([1], [1], 1, 0.1, 0.2), lambda: qvdsp.qvxfrm([1, 0, 0], [1, 1, 1], 3, 0.1, 0.2),
    lambda: qvdsp.qvxfrm([1, 0, 0, 0, 0], [1, 1, 1, 0, 0], 4, 0.1, 0.2), lambda: qvdsp.qvbiln([1], [1]),
    lambda: qvdsp.qvbiln([0, 1], [0, 0]), lambda: qvdsp.qvbutt(3, 2, 1), lambda: qvdsp.qvbutt(3, 2, 0),
    lambda: qvdsp.qvbutt(4, 1, 1), lambda: qvdsp.qvbutt(4, 1, -1), lambda: qvdsp.qvbutt(0, 1, 2),
    lambda: qvdsp.qvchb1(3, 2, 1, 0.5), lambda: qvdsp.qvchb1(2, 1, 0, 0.5), lambda: qvdsp.qvchb2(3, 2, 1, 2.0, 10.0),
    lambda: qvdsp.qvchb2(2, 1, 1, 2.0, 10.0), lambda: qvdsp.qvbesl(3, 1.0, 3), lambda: qvdsp.qvbesl(3, 1.0, 2),
    lambda: qvdsp.qvbesl(1, 1.0, 0), lambda: qvdsp.qvbesl(28, 0.5, 28), lambda: qvdsp.qvbesl(0, 1.0, -1),
    lambda: qvdsp.qvfird(1, 1, 0.5, 0.0, 1), lambda: qvdsp.qvfird(-1, 1, 0.2, 0.0, 4), lambda: qvdsp.qvfird(0, 3, 0.1, 0.2, 4),
    lambda: qvdsp.qvfirl(1, 0.2, 4), lambda: qvdsp.qvfirl(-3, 0.2, 4), lambda: qvdsp.qvhilb(0), lambda: qvdsp.qvhilb(1),
    lambda: qvdsp.qvhilb(-2),
    lambda: qvdsp.qvfilt([1], [], f32(0)), lambda: qvdsp.qvfltr([1], [0.5], f32(0)),
    lambda: qvdsp.qvcflt(np.ones((1, 1)), np.ones((0, 1)), f32(3)), lambda: qvdsp.qvcflt(np.ones((3, 0)), np.ones((2, 0)), f32(3)),
    lambda: qvdsp.qvcflt(S, A, f32(0)), lambda: qvdsp.qvpflt(np.ones((2, 0)), np.ones((1, 0)), f32(3)),
    lambda: qvdsp.qvpflt(np.ones((2, 1)), np.ones((1, 1)) * 0.5, f32(0)),
    lambda: qvdsp.qvresp([], 3, [1], []), lambda: qvdsp.qvresp([1], -1, [1], []), lambda: qvdsp.qvresp([1], 0, [], []),
    lambda: qvdsp.qvresp([1, 2], 5, [], [0.5]),
    lambda: qvdsp.qvlatf([], [1], f32(3)), lambda: qvdsp.qvlatf([0.5], [1, 1], f32(0)),
    lambda: qvdsp.qvlatc([], []), lambda: qvdsp.qvlatc([1], []),
    lambda: qvdsp.qvcorr(f32(4), None, 0), lambda: qvdsp.qvcorr(f32(4), f32(4), 3), lambda: qvdsp.qvcorr(f32(4), None, -1),
    lambda: qvdsp.qvdcor(np.ones(4), np.zeros(4), 3), lambda: qvdsp.qvconv(f32(4), None, 3), lambda: qvdsp.qvconv(np.zeros(4), np.zeros(4), 0),
    lambda: qvdsp.qvzint(f32(1), 0.5), lambda: qvdsp.qvzint(f32(2), 0.5), lambda: qvdsp.qvzint(f32(3), 2.0**-10),
    lambda: qvdsp.qvzint(f32(4), 1.0), lambda: qvdsp.qvzint(f32(4), -0.5), lambda: qvdsp.qvzint(f32(4), float("nan")),
    lambda: qvdsp.qvlint(f32(1), 0.5), lambda: qvdsp.qvlint(f32(2), 0.999), lambda: qvdsp.qvlint(f32(7), 0.1),
    lambda: qvdsp.qvlint(f32(3), float("nan")), lambda: qvdsp.qvlint(f32(3), 1e-7),
    lambda: qvdsp.qvnorm(f32(1), f32(1), 1), lambda: qvdsp.qvnorm(f32(0), f32(0), 1), lambda: qvdsp.qvnorm(f32(3), f32(3), -2),
    lambda: qvdsp.qvsolv(np.ones((1, 1)), [1]), lambda: qvdsp.qvsolv(np.ones((0, 0)), []),
    lambda: qvdsp.qvsolv(np.eye(2), [1, 2]),
    lambda: qvdsp.qvlevs([1], [1]), lambda: qvdsp.qvlevs([1, 0.9999], [1, 1]), lambda: qvdsp.qvdurb([1]),
    lambda: qvdsp.qvdurb([1, 0.5]), lambda: qvdsp.qvdurb([1, 0.99999, 0.99998]),
    lambda: qvdsp.qvnlms(f32(0), f32(0), f32(1), 0.1, 1.0, 0.1), lambda: qvdsp.qvnlms(f32(4), f32(4), f32(0), 0.1, 1.0, 0.1),
    lambda: qvdsp.qvnlms(f32(4) * 1e30, f32(4), f32(3), 0.9, 1e-30, 0.0),
    lambda: qvdsp.qvmean(f32(0)), lambda: qvdsp.qvvari(f32(1)), lambda: qvdsp.qvdvar(np.ones(0)),
    lambda: qvdsp.qvivar(np.ones(1, np.int32)), lambda: qvdsp.qvimea([]), lambda: qvdsp.qvdmea([]),
    lambda: qvdsp.qvlmts(f32(0)), lambda: qvdsp.qvilmt([]), lambda: qvdsp.qvrftm(1, f32(1)), lambda: qvdsp.qvrftm(-1, [0, 1]),
    lambda: qvdsp.qvrftm(1, [0, 1]), lambda: qvdsp.qvgram(1, 3), lambda: qvdsp.qvgram(0, 0), lambda: qvdsp.qvgram(5, -1),
    lambda: qvdsp.qvstir(0), lambda: qvdsp.qvstir(-1), lambda: qvdsp.qvorth(f32(2), 1), lambda: qvdsp.qvorth(f32(0), 0),
    lambda: qvdsp.qvorth(f32(1), 1), lambda: qvdsp.qvpoly(1.0, f32(2), 1), lambda: qvdsp.qvpoly(0.0, f32(2), 1),
    lambda: qvdsp.qvpoly(0.0, f32(0), 0), lambda: qvdsp.qvline(f32(1), f32(1)), lambda: qvdsp.qvline([], []),
    lambda: qvdsp.qvexpf(f32(1), f32(1)), lambda: qvdsp.qvexpf([], []), lambda: qvdsp.qvpwrf(f32(1), f32(1)),
    lambda: qvdsp.qvxexp(f32(2), f32(2)), lambda: qvdsp.qvdecm(f32(1), 1.0), lambda: qvdsp.qvdecm(f32(2), 1.0),
    lambda: qvdsp.qvdecm(f32(5), 4.0), lambda: qvdsp.qvdecm(f32(5), float("nan")), lambda: qvdsp.qvdecm(f32(5), 1e30),
]


@pytest.mark.parametrize("call", EDGES, ids=[str(i) for i in range(len(EDGES))])
@pytest.mark.filterwarnings("ignore::qvdsp.EarlyStop")
def test_edge_extents_stay_inside_their_arrays(call):
    try:
        call()
    except qvdsp.Error:
        pass


# Sizes beyond the routines' int counts, each refused before any conversion or allocation.
# They run in a child process whose address space is capped at 3 GiB above what it uses
# after start-up: the 2 GiB int8 record fits, a float32 copy of it (8 GiB) or an array of
# 2^31 elements would not, so a regression fails with MemoryError instead of taking the
# machine's memory.
HUGE = [  # (expression, exception, words)
    ("qvdsp.qvchrp(np.ones(4), 2**31 - 1, 0.0, 0.1)", "ValueError", "largest length, 2^30"),
    ("qvdsp.qvgram(10, 2**31 - 1)", "ValueError", "too large"),
    ("qvdsp.qvstir(2**31 - 1)", "ValueError", "too large"),
    ("qvdsp.qvresp([1], 2**31 - 1, [1], [])", "ValueError", "more than the routine's sizes can count"),
    ("qvdsp.qvmean(big)", "ValueError", "x has 2147483649 elements"),
    ("qvdsp.qvpowi(big, 8, 4, 0.5)", "ValueError", "ix has 2147483649 elements"),
    ("qvdsp.qvfft(big)", "ValueError", "x has 2147483649 elements"),
    ("qvdsp.qvcflt(np.ones((3, 1)), np.zeros((2, 1)), big)", "ValueError", "x has 2147483649 elements"),
    ("qvdsp.qvsolv(np.ones((1, 1)), big)", "ValueError", "c has 2147483649 elements"),
    ("qvdsp.qvcflt(big.reshape(1, -1), np.zeros((0, 2**31 + 1)), [1.0])", "ValueError", "b has 2147483649 elements"),
]

CHILD = """
import json, resource, sys
import numpy as np, qvdsp
vm = next(int(l.split()[1]) * 1024 for l in open("/proc/self/status") if l.startswith("VmSize:"))
resource.setrlimit(resource.RLIMIT_AS, (vm + 3 * 2**30, vm + 3 * 2**30))
big = np.zeros(2**31 + 1, np.int8)
out = []
for src in json.loads(sys.argv[1]):
    try:
        eval(src)
        out.append(["returned", ""])
    except Exception as e:
        out.append([type(e).__name__, str(e)])
print(json.dumps(out))
"""


@pytest.mark.skipif(SANITIZED, reason="the sanitizer's shadow memory needs more address space than the cap")
def test_sizes_beyond_int_are_refused_before_allocation():
    import json
    import subprocess
    import sys
    rows = [src for src, _, _ in HUGE]
    run = subprocess.run([sys.executable, "-c", CHILD, json.dumps(rows)], capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    for (src, exc, words), (got, msg) in zip(HUGE, json.loads(run.stdout)):
        assert got == exc and words in msg, (src, got, msg)
