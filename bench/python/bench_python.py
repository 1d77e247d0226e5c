"""Python-side benchmarks of qvdsp: per-call overhead and large-array speed against numpy
and scipy, and the binding's cost over the C++ call.

    PYTHONPATH=build/python/module /usr/bin/python3 bench/python/bench_python.py [--anchor PATH] [--cpu N]

Every time is the fastest of several repetitions (each a loop of calls), since the
machine may be shared; the load average is printed with the results.
"""
import argparse
import json
import os
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
import scipy.signal as ss

import qvdsp


def best(fn, number, repeat=7):
    """Fastest time per call of fn, in seconds, over repeat loops of number calls."""
    times = []
    for _ in range(repeat):
        t = time.perf_counter()
        for _ in range(number):
            fn()
        times.append((time.perf_counter() - t) / number)
    return min(times)


def anchor_times(path):
    """The C++ calls' times (seconds), the fastest repetition of each benchmark."""
    out = subprocess.run([str(path), "--benchmark_format=json", "--benchmark_repetitions=5"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            name = b["run_name"]
            t = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
            times[name] = min(times.get(name, t), t)
            if "items_per_second" in b:  # calls per second, all threads together
                key = name + ":rate"
                times[key] = max(times.get(key, 0), b["items_per_second"])
    return times


def iir_rows(rng):
    """IIR filtering of 10^6 float32 samples against scipy on float32: qvfilt as a direct-form
    filter of order 4 and 8 against lfilter, and qvcflt with three 4th-order sections (a
    12th-order Butterworth bandpass) against sosfilt given the same filter as six biquads."""
    x = rng.standard_normal(10**6).astype(np.float32)
    for order in (4, 8):
        b, a = (v.astype(np.float32) for v in ss.butter(order, 0.2))
        y = qvdsp.qvfilt(b, a[1:], x)[0]
        dev = np.abs(y - ss.lfilter(b, a, x)).max() / np.abs(y).max()
        t_qv = best(lambda: qvdsp.qvfilt(b, a[1:], x), 5)
        t_sp = best(lambda: ss.lfilter(b, a, x), 5)
        print(f"qvfilt order {order}, 10^6 samples: {t_qv * 1e3:.2f} ms; lfilter {t_sp * 1e3:.2f} ms: "
              f"lfilter / qvfilt {t_sp / t_qv:.2f} (outputs agree to {dev:.1e} of the peak)")
    B, A = qvdsp.qviird(3, 3, 3, 4, 0.1, 0.15, 0.25, 0.3, 40)
    sos = np.vstack([ss.tf2sos(B[:, k], np.r_[1, A[:, k]]) for k in range(3)]).astype(np.float32)
    y = qvdsp.qvcflt(B, A, x)[0]
    dev = np.abs(y - ss.sosfilt(sos, x)).max() / np.abs(y).max()
    t_qv = best(lambda: qvdsp.qvcflt(B, A, x), 5)
    t_sp = best(lambda: ss.sosfilt(sos, x), 5)
    print(f"qvcflt 3 sections Ls=4, 10^6 samples: {t_qv * 1e3:.2f} ms; sosfilt (6 biquads) {t_sp * 1e3:.2f} ms: "
          f"sosfilt / qvcflt {t_sp / t_qv:.2f} (outputs agree to {dev:.1e} of the peak)")


def main():
    root = Path(__file__).resolve().parents[2]
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--anchor", default=root / "build" / "bench" / "python_anchor_bench")
    p.add_argument("--threads", type=int, default=8)
    p.add_argument("--cpu", type=int, help="pin the process to this core (the thread rows then share it)")
    p.add_argument("--only", choices=["iir"], help="run only these rows")
    args = p.parse_args()
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})
    rng = np.random.default_rng(1)
    print(f"load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    iir_rows(rng)
    if args.only == "iir":
        return
    cpp = anchor_times(args.anchor) if Path(args.anchor).exists() else {}

    # Welch spectrum of 10^6 samples: 1024-point Hanning segments (symmetric, as qvdsp's
    # window divides by N-1), half overlap, no detrending, density scaling.
    x = rng.standard_normal(10**6).astype(np.float32)
    win = ss.windows.hann(1024, sym=True).astype(np.float32)
    t_qv = best(lambda: qvdsp.qvpowr(x, M=512, iwindo=4, ovrlap=0.5), 20)
    t_sp = best(lambda: ss.welch(x, window=win, nperseg=1024, noverlap=512, detrend=False), 5)
    print(f"qvpowr 10^6 samples: {t_qv * 1e3:.2f} ms; scipy.signal.welch {t_sp * 1e3:.2f} ms: "
          f"{t_sp / t_qv:.1f}x faster")
    c1 = cpp.get("qvpowr_1e6/real_time/threads:1")
    if c1:
        print(f"  the C++ call: {c1 * 1e3:.2f} ms (Python / C++ {t_qv / c1:.3f})")

    # qvfft at 2^16: the in-place form against the C++ call on one buffer; the copying form.
    n = 1 << 16
    z = (rng.standard_normal(n) + 1j * rng.standard_normal(n)).astype(np.complex64)
    buf = z.copy()
    t_in = best(lambda: qvdsp.qvfft(buf, inplace=True), 500)
    out = np.empty_like(z)
    t_out = best(lambda: qvdsp.qvfft(z, out=out), 500)
    t_copy = best(lambda: qvdsp.qvfft(z), 500)
    t_np = best(lambda: np.fft.fft(z), 200)
    line = f"qvfft 2^16: in place {t_in * 1e6:.1f} us"
    if "qvfft_inplace/65536" in cpp:
        c = cpp["qvfft_inplace/65536"]
        line += f", C++ call {c * 1e6:.1f} us (ratio {t_in / c:.3f})"
    print(line)
    print(f"  out= {t_out * 1e6:.1f} us, copying form {t_copy * 1e6:.1f} us (+{(t_copy - t_in) * 1e6:.1f} us, "
          f"{t_copy / t_in:.2f}x in place); numpy.fft.fft {t_np * 1e6:.1f} us")

    # Per-call overhead at 64 points.
    z64 = z[:64].copy()
    b64 = z64.copy()
    t64 = best(lambda: qvdsp.qvfft(z64), 20000)
    t64_in = best(lambda: qvdsp.qvfft(b64, inplace=True), 20000)
    t64_np = best(lambda: np.fft.fft(z64), 20000)
    line = (f"64-point call: qvfft {t64 * 1e6:.2f} us, in place {t64_in * 1e6:.2f} us, "
            f"numpy.fft.fft {t64_np * 1e6:.2f} us (qvfft / numpy {t64 / t64_np:.2f})")
    if "qvfft_inplace/64" in cpp:
        c = cpp["qvfft_inplace/64"]
        line += f"; C++ {c * 1e6:.3f} us, binding overhead {(t64 - c) * 1e6:.2f} us"
    print(line)

    # Threads: qvpowr on separate 10^6-sample records, one thread against several: as in
    # the C++ anchor, one record per thread, each record's spectrum taken 8 times.
    records = [rng.standard_normal(10**6).astype(np.float32) for _ in range(args.threads)] * 8

    def run(k):
        def go():
            with ThreadPoolExecutor(k) as pool:
                list(pool.map(lambda r: qvdsp.qvpowr(r, 512, 4, 0.5), records))
        return best(go, 1, repeat=9)

    t1, tk = run(1), run(args.threads)
    print(f"qvpowr, {len(records)} calls on {args.threads} records: 1 thread {t1 * 1e3:.0f} ms, {args.threads} threads "
          f"{tk * 1e3:.0f} ms: {t1 / tk:.1f}x the throughput")
    r1, r8 = cpp.get("qvpowr_1e6/real_time/threads:1:rate"), cpp.get("qvpowr_1e6/real_time/threads:8:rate")
    if r1 and r8:
        print(f"  the C++ calls on this machine now: 8 threads {r8 / r1:.1f}x the throughput of one")
    print(f"load average after: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
