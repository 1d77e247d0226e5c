#!/usr/bin/python3
"""The figures of the reference pages, computed by the library (the qvdsp module on
PYTHONPATH) and drawn with matplotlib when the pages are built.

    tools/docgen_figures.py DIR      writes DIR/<routine>.png for every routine of CAPTIONS
"""
import sys
from pathlib import Path

# routine -> caption; each has a function fig_<routine>(plt, np, qv) below.
CAPTIONS = {
    "qvfft": "Magnitude of the FFT of two tones in noise, N = 256",
    "qvchrp": "The chirp z-transform zooms on 0.09..0.13 Hz-s, where two tones fall on a few of the FFT's bins",
    "qvwndo": "The six windows of length 64",
    "qvmask": "A sine before and after the Hanning window",
    "qvpowr": "Welch spectrum of two tones in white noise (M = 128, Hanning, half overlap), in dB",
    "qvcros": "Cross spectrum of a record and its copy delayed by 4 samples: the phase falls by 2*pi*4*f",
    "qvgain": "Gain and phase of a 4-point moving average, from qvgain",
    "qvunwp": "Phase of a delay, wrapped and unwrapped by qvunwp",
    "qviird": "Gain and passband phase of the three prototypes as 4-section bandpass designs",
    "qvbutt": "Analog Butterworth prototypes of order 2, 4, 6: gain against rad/s",
    "qvchb1": "Analog Chebyshev type I prototype of order 4, eps = 0.5",
    "qvchb2": "Analog Chebyshev type II prototype of order 4, ws = 1.5, A = 100",
    "qvbesl": "Analog Bessel prototypes: the group delay stays flat",
    "qvfird": "Gain of a 40th-order lowpass (f1 = 0.15) with each window, and its linear passband phase",
    "qvfirl": "Gain of lowpass designs of order 10, 20, 40 (fcn = 0.2, Hamming)",
    "qvhilb": "Gain of Hilbert transformers of order 16 and 48",
    "qvfilt": "A noisy record through a 2-section Butterworth lowpass, filtered in four pieces",
    "qvcflt": "A noisy tone through a 4-section Chebyshev bandpass",
    "qvresp": "Step response of a 2-section Butterworth lowpass",
    "qvlatf": "The lattice-ladder form of a filter gives its direct form's impulse response",
    "qvcorr": "Autocorrelation of a noisy sine",
    "qvconv": "Convolution of a pulse with a decaying exponential",
    "qvzint": "Band-limited interpolation by 4 of 16 samples of a sine",
    "qvlint": "Linear interpolation by 4 of the same samples",
    "qvdecm": "Resampling by 2.5: every 2.5th position by linear interpolation",
    "qvnlms": "An adaptive filter learning a 3-tap system: error against time",
    "qvline": "Least-squares line through noisy points",
    "qvexpf": "Exponential fit",
    "qvpwrf": "Power-law fit, on logarithmic axes",
    "qvxexp": "Fit of scale*x*exp(rate*x)",
    "qvpoly": "Least-squares polynomials of degree 1, 3 and 5",
    "qvorth": "The Gram polynomials of degree 0..4 on 21 points",
    "qvwlsh": "The first eight Walsh functions on 32 points",
    "qverf": "The error function",
    "qvlevs": "A predictor from Levinson's recursion on the autocorrelation of an order-2 process, and its error",
}


# Figures of two panels (gain above phase); the others have one.
TWO_PANELS = {"qviird", "qvfird"}


def db(v):
    import numpy as np
    return 20 * np.log10(np.maximum(np.abs(v), 1e-12))


def gain_of(qv, b, a, f):
    return [qv.qvgain(b, a, fi) for fi in f]


def cascade_gain(qv, b, a, f):
    import numpy as np
    g = np.ones(len(f), complex)
    for s in range(b.shape[1]):
        g *= gain_of(qv, b[:, s], a[:, s], f)
    return g


def fig_qvfft(plt, np, qv, ax):
    n = np.arange(256)
    rng = np.random.default_rng(1)
    x = np.sin(2 * np.pi * 0.1 * n) + 0.5 * np.sin(2 * np.pi * 0.3 * n) + 0.2 * rng.standard_normal(256)
    X = qv.qvfft(x)
    ax.plot(n[:129] / 256, np.abs(X[:129]))
    ax.set_xlabel("frequency, Hz-s")
    ax.set_ylabel("|X(k)|")


def fig_qvchrp(plt, np, qv, ax):
    N = 127
    n = np.arange(N + 1)
    x = np.cos(2 * np.pi * 0.104 * n) + np.cos(2 * np.pi * 0.117 * n)
    X, K = qv.qvchrp(x, M=1023, f1=0.09, f2=0.13)
    f = 0.09 + np.arange(K + 1) * 0.04 / K
    F = qv.qvfft(x)
    ax.plot(f, np.abs(X[:K + 1]), label=f"qvchrp, {K + 1} points")
    k = np.arange(128)
    sel = (k / 128 >= 0.085) & (k / 128 <= 0.135)
    ax.plot(k[sel] / 128, np.abs(F[sel]), "o-", label="qvfft, 128 points")
    ax.set_xlabel("frequency, Hz-s")
    ax.legend()


def fig_qvwndo(plt, np, qv, ax):
    names = ["rectangular", "tapered", "triangular", "Hanning", "Hamming", "Blackman"]
    for w in range(1, 7):
        ax.plot([qv.qvwndo(w, 64, k) for k in range(64)], label=f"{w} {names[w - 1]}")
    ax.set_xlabel("k")
    ax.legend(fontsize=8)


def fig_qvmask(plt, np, qv, ax):
    x = np.sin(2 * np.pi * 0.05 * np.arange(100))
    xw, tsv = qv.qvmask(x, iwindo=4)
    ax.plot(x, label="x")
    ax.plot(xw, label="qvmask(x, 4)")
    ax.legend()


def fig_qvpowr(plt, np, qv, ax):
    rng = np.random.default_rng(2)
    n = np.arange(8192)
    x = np.sin(2 * np.pi * 0.1 * n) + 0.05 * np.sin(2 * np.pi * 0.27 * n) + 0.05 * rng.standard_normal(n.size)
    y, nseg = qv.qvpowr(x, M=128, iwindo=4, ovrlap=0.5)
    ax.plot(np.arange(129) / 256, 10 * np.log10(y))
    ax.set_xlabel("frequency, Hz-s")
    ax.set_ylabel(f"dB (nseg = {nseg})")


def fig_qvcros(plt, np, qv, ax):
    rng = np.random.default_rng(3)
    x = rng.standard_normal(4096)
    y = np.concatenate([np.zeros(4), x[:-4]])
    S, nseg = qv.qvcros(x, y, M=64, iwindo=4, ovrlap=0.5)
    f = np.arange(65) / 128
    ax.plot(f, np.unwrap(np.angle(S)), label="phase of S")
    ax.plot(f, -2 * np.pi * 4 * f, "--", label="-2*pi*4*f")
    ax.set_xlabel("frequency, Hz-s")
    ax.legend()


def fig_qvgain(plt, np, qv, ax):
    f = np.linspace(0, 0.5, 201)
    g = np.array(gain_of(qv, [0.25] * 4, [], f))
    ax.plot(f, np.abs(g), label="|H|")
    ax.plot(f, np.angle(g), label="phase, rad")
    ax.set_xlabel("frequency, Hz-s")
    ax.legend()


def fig_qvunwp(plt, np, qv, ax):
    f = np.linspace(0, 0.5, 101)
    p = np.angle(np.exp(-2j * np.pi * f * 7)).astype(np.float32)
    ax.plot(f, p, label="wrapped")
    ax.plot(f, qv.qvunwp(p, iunit=1), label="qvunwp")
    ax.set_xlabel("frequency, Hz-s")
    ax.set_ylabel("rad")
    ax.legend()


def fig_qviird(plt, np, qv, axes):
    f = np.linspace(0.001, 0.499, 400)
    gain, phase = axes
    for ifilt, label in [(1, "Chebyshev I"), (2, "Chebyshev II"), (3, "Butterworth")]:
        b, a = qv.qviird(ifilt, 3, Ns=4, Ls=4, f1=0.1, f2=0.15, f3=0.25, f4=0.3, dB=40)
        g = cascade_gain(qv, b, a, f)
        gain.plot(f, db(g), label=label)
        pass_band = (f > 0.15) & (f < 0.25)
        phase.plot(f[pass_band], qv.qvunwp(np.angle(g[pass_band]).astype(np.float32), iunit=1), label=label)
    gain.set_ylim(-80, 5)
    gain.set_ylabel("gain, dB")
    gain.legend(fontsize=8)
    phase.set_xlim(0, 0.5)
    phase.set_xlabel("frequency, Hz-s")
    phase.set_ylabel("passband phase, rad")


def analog_gain(np, c, d, w):
    s = 1j * w
    return np.polyval(np.asarray(c)[::-1], s) / np.polyval(np.asarray(d)[::-1], s)


def fig_qvbutt(plt, np, qv, ax):
    w = np.linspace(0, 3, 300)
    for n in (2, 4, 6):
        g = np.ones_like(w, complex)
        for k in range(1, n // 2 + 1):
            c, d = qv.qvbutt(n, k, 2)
            g *= analog_gain(np, c, d, w)
        ax.plot(w, np.abs(g), label=f"n = {n}")
    ax.set_xlabel("rad/s")
    ax.legend()


def fig_qvchb1(plt, np, qv, ax):
    w = np.linspace(0, 3, 300)
    g = np.ones_like(w, complex)
    for k in (1, 2):
        c, d = qv.qvchb1(4, k, 2, eps=0.5)
        g *= analog_gain(np, c, d, w)
    ax.plot(w, np.abs(g))
    ax.set_xlabel("rad/s")


def fig_qvchb2(plt, np, qv, ax):
    w = np.linspace(0, 4, 400)
    g = np.ones_like(w, complex)
    for k in (1, 2):
        c, d = qv.qvchb2(4, k, 2, ws=1.5, A=100.0)
        g *= analog_gain(np, c, d, w)
    ax.plot(w, db(g))
    ax.set_xlabel("rad/s")
    ax.set_ylabel("dB")


def fig_qvbesl(plt, np, qv, ax):
    w = np.linspace(0.01, 3, 300)
    for n in (2, 4, 6):
        c, d = qv.qvbesl(n, 1.0, n)
        ph = np.unwrap(np.angle(analog_gain(np, c, d, w)))
        ax.plot(w[1:], -np.diff(ph) / np.diff(w), label=f"n = {n}")
    ax.set_xlabel("rad/s")
    ax.set_ylabel("group delay, s")
    ax.legend()


def fig_qvfird(plt, np, qv, axes):
    f = np.linspace(0, 0.5, 300)
    gain, phase = axes
    for w in (1, 4, 5, 6):
        b = qv.qvfird(L=40, iband=1, f1=0.15, f2=0.0, iwindo=w)
        g = np.array(gain_of(qv, b, [], f))
        gain.plot(f, db(g), label=f"iwindo = {w}")
    sel = f < 0.12
    phase.plot(f[sel], qv.qvunwp(np.angle(g[sel]).astype(np.float32), iunit=1), label="phase")
    phase.plot(f[sel], -2 * np.pi * f[sel] * 20, "--", label="-2*pi*f*L/2 (linear phase)")
    gain.set_ylim(-100, 5)
    gain.set_ylabel("gain, dB")
    gain.legend(fontsize=8)
    phase.set_xlim(0, 0.5)
    phase.set_xlabel("frequency, Hz-s")
    phase.set_ylabel("passband phase, rad")
    phase.legend(fontsize=8)


def fig_qvfirl(plt, np, qv, ax):
    f = np.linspace(0, 0.5, 300)
    for L in (10, 20, 40):
        b = qv.qvfirl(L=L, fcn=0.2, iwindo=5)
        ax.plot(f, np.abs(gain_of(qv, b, [], f)), label=f"L = {L}")
    ax.set_xlabel("frequency, Hz-s")
    ax.legend()


def fig_qvhilb(plt, np, qv, ax):
    f = np.linspace(0, 0.5, 300)
    for L in (16, 48):
        b = qv.qvhilb(L)
        ax.plot(f, np.abs(gain_of(qv, b, [], f)), label=f"L = {L}")
    ax.set_xlabel("frequency, Hz-s")
    ax.legend()


def fig_qvfilt(plt, np, qv, ax):
    rng = np.random.default_rng(4)
    n = np.arange(400)
    x = np.sin(2 * np.pi * 0.01 * n) + 0.3 * rng.standard_normal(400)
    b, a = qv.qviird(3, 1, Ns=1, Ls=2, f1=0.03, f2=0.2, f3=0.3, f4=0.4, dB=40)
    px = py = None
    pieces = []
    for part in np.split(x, 4):
        y, px, py = qv.qvfilt(b[:, 0], a[:, 0], part, px, py)
        pieces.append(y)
    ax.plot(x, lw=0.6, label="x")
    ax.plot(np.concatenate(pieces), label="qvfilt, four calls")
    ax.legend()


def fig_qvcflt(plt, np, qv, ax):
    rng = np.random.default_rng(5)
    n = np.arange(600)
    x = np.sin(2 * np.pi * 0.2 * n) + rng.standard_normal(600)
    b, a = qv.qviird(1, 3, Ns=4, Ls=4, f1=0.15, f2=0.18, f3=0.22, f4=0.25, dB=40)
    y, px, py = qv.qvcflt(b, a, x)
    ax.plot(x, lw=0.6, label="x")
    ax.plot(y, label="qvcflt")
    ax.legend()


def fig_qvresp(plt, np, qv, ax):
    b, a = qv.qviird(3, 1, Ns=1, Ls=2, f1=0.05, f2=0.2, f3=0.3, f4=0.4, dB=40)
    ax.plot(qv.qvresp([1.0], 60, b[:, 0], a[:, 0]), "o-", ms=3)
    ax.set_xlabel("sample")


def fig_qvlatf(plt, np, qv, ax):
    b, a = qv.qviird(3, 1, Ns=1, Ls=2, f1=0.1, f2=0.2, f3=0.3, f4=0.4, dB=40)
    k, c = qv.qvlatc(b[:, 0], a[:, 0])
    imp = np.zeros(40)
    imp[0] = 1
    y, bs = qv.qvlatf(k, c, imp)
    ax.plot(y, "o", label="qvlatf")
    ax.plot(qv.qvresp([1.0, 0.0], 39, b[:, 0], a[:, 0]), label="qvresp, direct form")
    ax.legend()


def fig_qvcorr(plt, np, qv, ax):
    rng = np.random.default_rng(6)
    x = np.zeros(256)
    x[:128] = np.sin(2 * np.pi * 0.05 * np.arange(128)) + rng.standard_normal(128)
    r = qv.qvcorr(x, M=100)
    ax.plot(r[:101] / r[0])
    ax.set_xlabel("lag")


def fig_qvconv(plt, np, qv, ax):
    x = np.zeros(128)
    x[10:20] = 1
    h = np.zeros(128)
    h[:40] = 0.9 ** np.arange(40)
    ax.plot(x[:100], label="x")
    ax.plot(qv.qvconv(x, h)[:100], label="qvconv(x, h)")
    ax.legend()


def interpolated(np, ax, name, routine):
    """Two periods of a sine, 16 samples, interpolated at a quarter of the sample step."""
    x = np.sin(2 * np.pi * np.arange(16) / 16 * 2)
    y, Ni = routine(x, 0.25)
    ax.plot(np.arange(Ni + 1) * 0.25, y[:Ni + 1], label=name)
    ax.plot(np.arange(16), x, "o", label="input")
    ax.legend()


def fig_qvzint(plt, np, qv, ax):
    interpolated(np, ax, "qvzint", qv.qvzint)


def fig_qvlint(plt, np, qv, ax):
    interpolated(np, ax, "qvlint", qv.qvlint)


def fig_qvdecm(plt, np, qv, ax):
    x = np.sin(2 * np.pi * np.arange(41) / 40)
    y, Ni = qv.qvdecm(x, 2.5)
    ax.plot(np.arange(41), x, label="input")
    ax.plot(np.arange(Ni + 1) * 2.5, y[:Ni + 1], "o", label="qvdecm")
    ax.legend()


def fig_qvnlms(plt, np, qv, ax):
    rng = np.random.default_rng(7)
    x = rng.standard_normal(3000).astype(np.float32)
    d = qv.qvresp(x, 2999, [0.6, -0.3, 0.1], [])
    y, b, sig, px = qv.qvnlms(x, d, np.zeros(3), mu=0.05, sig=1.0, alfa=0.05)
    ax.semilogy(np.abs(d - y) + 1e-9)
    ax.set_xlabel("sample")
    ax.set_ylabel("|error|")


def fit_points(np):
    rng = np.random.default_rng(8)
    x = np.linspace(0.5, 5, 25)
    return x, rng


def fig_qvline(plt, np, qv, ax):
    x, rng = fit_points(np)
    y = 1.5 + 0.8 * x + 0.3 * rng.standard_normal(x.size)
    slope, icept = qv.qvline(x, y)
    ax.plot(x, y, "o")
    ax.plot(x, icept + slope * x, label=f"y = {icept:.2f} + {slope:.2f} x")
    ax.legend()


def fig_qvexpf(plt, np, qv, ax):
    x, rng = fit_points(np)
    y = 2 * 1.5 ** x * np.exp(0.05 * rng.standard_normal(x.size))
    base, scale = qv.qvexpf(x, y.copy())
    ax.plot(x, y, "o")
    ax.plot(x, scale * base ** x, label=f"y = {scale:.2f} * {base:.2f}^x")
    ax.legend()


def fig_qvpwrf(plt, np, qv, ax):
    x, rng = fit_points(np)
    y = 3 * x ** 1.7 * np.exp(0.05 * rng.standard_normal(x.size))
    scale, power = qv.qvpwrf(x.copy(), y.copy())
    ax.loglog(x, y, "o")
    ax.loglog(x, scale * x ** power, label=f"y = {scale:.2f} x^{power:.2f}")
    ax.legend()


def fig_qvxexp(plt, np, qv, ax):
    x, rng = fit_points(np)
    y = 2 * x * np.exp(-0.7 * x) * np.exp(0.05 * rng.standard_normal(x.size))
    rate, scale = qv.qvxexp(x, y.copy())
    ax.plot(x, y, "o")
    ax.plot(x, scale * x * np.exp(rate * x), label=f"y = {scale:.2f} x e^({rate:.2f} x)")
    ax.legend()


def fig_qvpoly(plt, np, qv, ax):
    rng = np.random.default_rng(9)
    t = np.arange(40) * 0.1
    x = np.sin(t) + 0.1 * rng.standard_normal(40)
    ax.plot(t, x, "o", ms=3)
    for L in (1, 3, 5):
        b, c = qv.qvpoly(0.1, x, L)
        ax.plot(t, np.polyval(np.asarray(b)[::-1], t), label=f"degree {L}")
    ax.legend()


def fig_qvorth(plt, np, qv, ax):
    A = qv.qvgram(21, 4)
    k = np.arange(21)
    for i in range(5):
        g = sum(A[i, j] * np.array([qv.qvperm(int(kk), j) for kk in k]) for j in range(i + 1))
        ax.plot(k, g, "o-", ms=3, label=f"G_{i}")
    ax.legend()


def fig_qvwlsh(plt, np, qv, ax):
    for i in range(8):
        ax.step(range(32), [qv.qvwlsh(5, i, j) * 0.4 + 2 * i for j in range(32)], where="post")
    ax.set_yticks([2 * i for i in range(8)], [f"wal({i})" for i in range(8)])


def fig_qverf(plt, np, qv, ax):
    x = np.linspace(-3, 3, 301)
    ax.plot(x, [qv.qverf(v) for v in x])


def fig_qvlevs(plt, np, qv, ax):
    rng = np.random.default_rng(10)
    e = rng.standard_normal(4000)
    x = qv.qvresp(e, 3999, [1.0], [-1.3, 0.8])
    r = np.array([np.dot(x[:4000 - m], x[m:]) for m in range(10)]) / 4000
    try:
        b, a = qv.qvlevs(r[:9], r[1:10])
    except qv.Error as err:  # an order-2 process: the higher orders add nothing
        b = err.b
    pred = np.array([np.dot(b, x[k - 1::-1][:9]) if k >= 9 else 0 for k in range(4000)])
    ax.plot(x[200:300], label="x")
    ax.plot((x - pred)[200:300], label="prediction error")
    ax.legend()


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy as np
    import qvdsp
    plt.rcParams.update({"figure.figsize": (6.4, 3.4), "figure.dpi": 100, "axes.grid": True,
                         "svg.hashsalt": "qvdsp", "font.size": 9})
    for name, caption in CAPTIONS.items():
        if name in TWO_PANELS:
            fig, ax = plt.subplots(2, 1, sharex=True, figsize=(6.4, 5.2))
            ax[0].set_title(name)
        else:
            fig, ax = plt.subplots()
            ax.set_title(name)
        globals()[f"fig_{name}"](plt, np, qvdsp, ax)
        fig.tight_layout()
        fig.savefig(out / f"{name}.png", metadata={"Software": None})
        plt.close(fig)
    print(f"docgen_figures: {len(CAPTIONS)} figures in {out}")


if __name__ == "__main__":
    main()
