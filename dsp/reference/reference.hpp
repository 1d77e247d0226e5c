// The defined order of every routine that has a fast path: each routine's steps in their
// order, one operation at a time, to be read beside its definition. The fast paths fall
// back on these (and use the per-step functions below for the steps they do one at a
// time); the tests compare the fast paths against them. Internal: compiled into the
// library, not installed.
#pragma once

#include <qvdsp/qv.hpp>

#include <cstddef>

namespace qv::reference {

// ------------------------------------------------------------------- transforms: steps

// True for 1, 2, 4, ... 2^30.
inline bool is_pow2(int n) noexcept { return n >= 1 && (n & (n - 1)) == 0; }

// One butterfly on the complex values at a and b with twiddle w = wr + j*wi:
// t = w*b, b = a - t, a = a + t.
template <class T>
inline void butterfly(T* a, T* b, T wr, T wi) noexcept {
  const T tr = wr * b[0] - wi * b[1];
  const T ti = wr * b[1] + wi * b[0];
  b[0] = a[0] - tr;
  b[1] = a[1] - ti;
  a[0] = a[0] + tr;
  a[1] = a[1] + ti;
}

// The split step of the forward real transform (Inverse = false) or the merge step of the
// inverse one (Inverse = true) for one k, M = N/2 complex slots. With A = conj(Z(M-k)) and
// D = Z(k): split, B = (1-s) - jc and C = (1+s) + jc, slot k = (D*B + A*C)/2 and slot M-k =
// conj((A*B + D*C)/2); merge, B' = (1-s) + jc and C' = (1+s) - jc, slot k = D*B' + A*C'
// and slot M-k = conj(A*B' + D*C'), no halving. Both slots are read before either is
// written; when k = M-k the second write is the one that stays.
template <bool Inverse, class T>
inline void real_step(T* x, int M, int k, T c, T s) noexcept {
  T* zk = x + 2 * static_cast<std::ptrdiff_t>(k);
  T* zm = x + 2 * static_cast<std::ptrdiff_t>(M - k);
  const T ar = zm[0], ai = -zm[1];
  const T dr = zk[0], di = zk[1];
  const T br = T(1) - s, bi = Inverse ? c : -c;
  const T cr = T(1) + s, ci = Inverse ? -c : c;
  // D*B + A*C
  const T pr = (dr * br - di * bi) + (ar * cr - ai * ci);
  const T pi = (dr * bi + di * br) + (ar * ci + ai * cr);
  // A*B + D*C
  const T qr = (ar * br - ai * bi) + (dr * cr - di * ci);
  const T qi = (ar * bi + ai * br) + (dr * ci + di * cr);
  if constexpr (Inverse) {
    zk[0] = pr;
    zk[1] = pi;
    zm[0] = qr;
    zm[1] = -qi;
  } else {
    zk[0] = pr / T(2);
    zk[1] = pi / T(2);
    zm[0] = qr / T(2);
    zm[1] = -(qi / T(2));
  }
}

// ------------------------------------------------------------------------- transforms

// The radix-2 complex transform of N values held as interleaved (re, im) pairs.
void fft(float* x, int N, int isign) noexcept;
void fft(double* x, int N, int isign) noexcept;

// The routines, with the public names and arguments (declared from qv.hpp's declarations).
decltype(::qvfft) qvfft;
decltype(::qvdfft) qvdfft;
decltype(::qvrfft) qvrfft;
decltype(::qvifft) qvifft;
decltype(::qvdrft) qvdrft;
decltype(::qvdift) qvdift;

decltype(::qvfilt) qvfilt;
decltype(::qvfltr) qvfltr;
decltype(::qvcflt) qvcflt;
decltype(::qvpflt) qvpflt;
decltype(::qvlatf) qvlatf;

decltype(::qvpowr) qvpowr;
decltype(::qvpowi) qvpowi;
decltype(::qvdpow) qvdpow;
decltype(::qvcros) qvcros;
decltype(::qvdcro) qvdcro;

decltype(::qvcorr) qvcorr;
decltype(::qvdcor) qvdcor;
decltype(::qvconv) qvconv;

}  // namespace qv::reference
