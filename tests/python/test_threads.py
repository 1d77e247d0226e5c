# The GIL is released around every routine: threads on separate records give exactly the
# results of one thread, and they do overlap in time.
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import qvdsp


def test_threads_give_the_results_of_one_thread(rng):
    records = [rng.standard_normal(50000).astype(np.float32) for _ in range(16)]
    b, a = qvdsp.qviird(3, 1, 3, 2, 0.1, 0.2, 0.3, 0.4, 40)

    def work(x):
        y, nseg = qvdsp.qvpowr(x, 256, 4, 0.5)
        f, _, _ = qvdsp.qvcflt(b, a, x)
        X = qvdsp.qvfft(x[:32768])
        return y, nseg, f, X

    serial = [work(x) for x in records]
    with ThreadPoolExecutor(8) as pool:
        threaded = list(pool.map(work, records))
    for s, t in zip(serial, threaded):
        for u, v in zip(s, t):
            np.testing.assert_array_equal(u, v)


def test_python_runs_while_a_routine_runs():
    # Time stamps taken by the main thread while another thread is inside one long qvpowr
    # call: with the GIL held by the call there would be a gap as long as the call.
    x = np.random.default_rng(3).standard_normal(2**21).astype(np.float32)
    done = threading.Event()
    span = []

    def run():
        t0 = time.perf_counter()
        qvdsp.qvpowr(x, 4, 1, 0.9)
        span.extend([t0, time.perf_counter()])
        done.set()

    stamps = []
    t = threading.Thread(target=run)
    t.start()
    while not done.is_set():
        stamps.append(time.perf_counter())
    t.join()
    t0, t1 = span
    points = np.array([t0] + [s for s in stamps if t0 < s < t1] + [t1])
    assert np.diff(points).max() < 0.5 * (t1 - t0)
