"""The higher-order filters from Python against scipy.signal, float32, in one run.

qvfilt as an IIR of orders 4 and 8 against lfilter with the same coefficients, and qvcflt
with three fourth-order sections against sosfilt with the same filter as six biquads (and
the three-biquad cascade against sosfilt). Each time is the fastest of REPEAT calls on a
10^6-sample record; ratio = qvdsp time / scipy time (below 1: qvdsp faster). The outputs of
each pair are compared, so that both sides run the same filter.

    taskset -c 3 /usr/bin/python3 bench/filters_python.py [MODULE_DIR] [REPEAT]

MODULE_DIR is the folder holding the built module (default build/python/module).
"""
import os
import sys
import time

import numpy as np
import scipy.signal as sg

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "python", "module"))
import qvdsp  # noqa: E402

REPEAT = int(sys.argv[2]) if len(sys.argv) > 2 else 15
N = 1_000_000


def best(f):
    t = []
    for _ in range(REPEAT):
        t0 = time.perf_counter()
        f()
        t.append(time.perf_counter() - t0)
    return min(t)


def rel_diff(y, z):
    return float(np.max(np.abs(y - z)) / np.max(np.abs(z)))


def sections_of_pairs(sos):
    """Pairs of biquads multiplied into fourth-order sections, b(0..4) and a(1..4) by columns."""
    ns = sos.shape[0] // 2
    B, A = np.zeros((5, ns)), np.zeros((4, ns))
    for s in range(ns):
        p, q = sos[2 * s], sos[2 * s + 1]
        B[:, s] = np.convolve(p[:3], q[:3])
        A[:, s] = np.convolve(p[3:], q[3:])[1:]
    return B.astype(np.float32), A.astype(np.float32)


def row(name, tq, ts, d):
    print(f"{name:44s} qvdsp {tq * 1e3:7.2f} ms   scipy {ts * 1e3:7.2f} ms   ratio {tq / ts:5.2f}   (outputs differ by {d:.1e})")


def main():
    x = np.random.default_rng(0).standard_normal(N).astype(np.float32)
    print(f"N = {N}, fastest of {REPEAT} calls each")
    for order in (4, 8):
        b, a = sg.butter(order, 0.2)
        b, a = b.astype(np.float32), a.astype(np.float32)
        y = qvdsp.qvfilt(b, a[1:], x)[0]
        z = sg.lfilter(b, a, x)
        row(f"qvfilt order {order} / lfilter", best(lambda: qvdsp.qvfilt(b, a[1:], x)),
            best(lambda: sg.lfilter(b, a, x)), rel_diff(y, z))
    sos = sg.butter(6, [0.1, 0.3], btype="band", output="sos")  # order 12: six biquads
    B, A = sections_of_pairs(sos)
    sos = sos.astype(np.float32)
    y = qvdsp.qvcflt(B, A, x)[0]
    z = sg.sosfilt(sos, x)
    row("qvcflt 3 sections Ls=4 / sosfilt 6 biquads", best(lambda: qvdsp.qvcflt(B, A, x)),
        best(lambda: sg.sosfilt(sos, x)), rel_diff(y, z))
    sos = sg.butter(6, 0.2, output="sos")  # order 6: three biquads
    B = np.ascontiguousarray(sos[:, :3].T, dtype=np.float32)
    A = np.ascontiguousarray(sos[:, 4:].T, dtype=np.float32)
    sos = sos.astype(np.float32)
    y = qvdsp.qvcflt(B, A, x)[0]
    z = sg.sosfilt(sos, x)
    row("qvcflt 3 sections Ls=2 / sosfilt 3 biquads", best(lambda: qvdsp.qvcflt(B, A, x)),
        best(lambda: sg.sosfilt(sos, x)), rel_diff(y, z))


if __name__ == "__main__":
    main()
