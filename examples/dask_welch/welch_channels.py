"""Welch power spectra of many long channels on a local Dask cluster of worker processes.

Each channel is a record made from its own seed on the worker (a tone at a channel's own
frequency in white noise), so that only seeds travel to the workers and only the spectra
(M+1 values each) come back. The same function runs on one machine or, with a
distributed.Client pointed at a scheduler, on many.

    /usr/bin/python3 examples/dask_welch/welch_channels.py --channels 64 --samples 4000000
"""
import argparse
import time

import numpy as np

import qvdsp


def channel(seed, n_samples):
    """The record of one channel: a unit tone at (seed % 97 + 1)/256 cycles per sample in noise."""
    rng = np.random.default_rng(seed)
    f = (seed % 97 + 1) / 256
    t = np.arange(n_samples)
    return (np.sin(2 * np.pi * f * t) + rng.standard_normal(n_samples)).astype(np.float32)


def spectrum(seed, n_samples, M, iwindo, ovrlap):
    """Welch spectrum of one channel (M+1 points at k/(2M) cycles per sample)."""
    y, nseg = qvdsp.qvpowr(channel(seed, n_samples), M=M, iwindo=iwindo, ovrlap=ovrlap)
    return y


def spectra(client, seeds, n_samples, M=512, iwindo=4, ovrlap=0.5):
    """The spectra of every channel, one task per channel, as a (channels, M+1) array."""
    futures = client.map(spectrum, seeds, n_samples=n_samples, M=M, iwindo=iwindo, ovrlap=ovrlap)
    return np.stack(client.gather(futures))


def main(argv=None):
    from distributed import Client, LocalCluster

    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--channels", type=int, default=64)
    p.add_argument("--samples", type=int, default=2**22)
    p.add_argument("--workers", type=int, default=4)
    p.add_argument("--M", type=int, default=512)
    args = p.parse_args(argv)

    with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        start = time.perf_counter()
        S = spectra(client, list(range(args.channels)), args.samples, M=args.M)
        took = time.perf_counter() - start
    peaks = S.argmax(axis=1) / (2 * args.M)
    print(f"{args.channels} channels of {args.samples} samples on {args.workers} workers: {took:.2f} s")
    print("tone frequency found in channel 0..3:", ", ".join(f"{f:.4f}" for f in peaks[:4]))
    return S


if __name__ == "__main__":
    main()
