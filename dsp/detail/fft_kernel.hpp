// Internals of the FFT family: the in-place radix-2 complex transform shared by
// qvfft/qvdfft (and used by the real-data routines for their half-length transform),
// and the split and merge steps of the real-data transforms.
#pragma once

#include <cmath>
#include <cstddef>

#include "detail/trig.hpp"

namespace qv::detail {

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

// In-place radix-2 decimation-in-time FFT of N complex values stored as interleaved
// (re, im) pairs in x[0 .. 2N-1], kernel exp(j*isign*2*pi*n*k/N), no scaling.
// Does nothing unless N is a power of two (N = 1 is the identity).
template <class T>
void fft(T* x, int N, int isign) noexcept {
  if (!is_pow2(N) || N == 1) return;

  // Bit-reversal reordering by a reversed counter j.
  int j = 0;
  for (int i = 1; i < N; ++i) {
    int m = N / 2;
    while (j + m >= N) m /= 2;
    j = j % m + m;
    if (j > i) {
      T* a = x + 2 * static_cast<std::ptrdiff_t>(i);
      T* b = x + 2 * static_cast<std::ptrdiff_t>(j);
      const T re = a[0], im = a[1];
      a[0] = b[0];
      a[1] = b[1];
      b[0] = re;
      b[1] = im;
    }
  }

  // Butterfly passes. The twiddle of each k is exp(j*theta), theta = (k*isign*pi)/m:
  // isign*pi rounded to T once, the numerator a running sum in long double.
  const T ip = static_cast<T>(isign) * pi_t<T>();
  for (int m = 1; m < N; m *= 2) {
    const std::ptrdiff_t step = 2 * static_cast<std::ptrdiff_t>(m);
    long double num = 0.0L;
    for (int k = 0; k < m; ++k) {
      T wr, wi;
      cis(num / m, wr, wi);
      for (std::ptrdiff_t i = k; i < N; i += step) butterfly(x + 2 * i, x + 2 * (i + m), wr, wi);
      num += ip;
    }
  }
}

// Split step of the forward real transform for one k (M = N/2 complex slots):
// with A = conj(Z(M-k)), D = Z(k), B = (1-s) - jc, C = (1+s) + jc,
// slot k = (D*B + A*C)/2 and slot M-k = conj((A*B + D*C)/2). Both read before writing;
// when k = M-k the second write is the one that stays.
template <class T>
inline void rfft_split(T* x, int M, int k, T c, T s) noexcept {
  T* zk = x + 2 * static_cast<std::ptrdiff_t>(k);
  T* zm = x + 2 * static_cast<std::ptrdiff_t>(M - k);
  const T ar = zm[0], ai = -zm[1];
  const T dr = zk[0], di = zk[1];
  const T br = T(1) - s, bi = -c;
  const T cr = T(1) + s, ci = c;
  // D*B + A*C
  const T pr = (dr * br - di * bi) + (ar * cr - ai * ci);
  const T pi = (dr * bi + di * br) + (ar * ci + ai * cr);
  // A*B + D*C
  const T qr = (ar * br - ai * bi) + (dr * cr - di * ci);
  const T qi = (ar * bi + ai * br) + (dr * ci + di * cr);
  zk[0] = pr / T(2);
  zk[1] = pi / T(2);
  zm[0] = qr / T(2);
  zm[1] = -(qi / T(2));
}

// Merge step of the inverse real transform for one k: with A = conj(X(M-k)),
// D = X(k), B' = (1-s) + jc, C' = (1+s) - jc, slot k = D*B' + A*C' and
// slot M-k = conj(A*B' + D*C'); no halving.
template <class T>
inline void ifft_merge(T* x, int M, int k, T c, T s) noexcept {
  T* zk = x + 2 * static_cast<std::ptrdiff_t>(k);
  T* zm = x + 2 * static_cast<std::ptrdiff_t>(M - k);
  const T ar = zm[0], ai = -zm[1];
  const T dr = zk[0], di = zk[1];
  const T br = T(1) - s, bi = c;
  const T cr = T(1) + s, ci = -c;
  const T pr = (dr * br - di * bi) + (ar * cr - ai * ci);
  const T pi = (dr * bi + di * br) + (ar * ci + ai * cr);
  const T qr = (ar * br - ai * bi) + (dr * cr - di * ci);
  const T qi = (ar * bi + ai * br) + (dr * ci + di * cr);
  zk[0] = pr;
  zk[1] = pi;
  zm[0] = qr;
  zm[1] = -qi;
}

}  // namespace qv::detail
