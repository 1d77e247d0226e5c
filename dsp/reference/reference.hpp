// The defined order of every routine that has a fast path: each routine's steps in their
// order, one operation at a time, to be read beside its definition. The fast paths fall
// back on these (and use the per-step functions below for the steps they do one at a
// time); the tests compare the fast paths against them. Internal: compiled into the
// library, not installed. The routines have the public names and arguments.
#pragma once

#include <complex>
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

// Split step of the forward real transform for one k (M = N/2 complex slots):
// with A = conj(Z(M-k)), D = Z(k), B = (1-s) - jc, C = (1+s) + jc,
// slot k = (D*B + A*C)/2 and slot M-k = conj((A*B + D*C)/2). Both read before writing;
// when k = M-k the second write is the one that stays.
template <class T>
inline void real_split(T* x, int M, int k, T c, T s) noexcept {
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
inline void real_merge(T* x, int M, int k, T c, T s) noexcept {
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

// ------------------------------------------------------------------------- transforms

// The radix-2 complex transform of N values held as interleaved (re, im) pairs.
void fft(float* x, int N, int isign) noexcept;
void fft(double* x, int N, int isign) noexcept;

void qvfft(std::complex<float>* x, int N, int isign) noexcept;
void qvdfft(std::complex<double>* x, int N, int isign) noexcept;
void qvrfft(float* x, int N) noexcept;
void qvifft(float* x, int N) noexcept;
void qvdrft(double* x, int N) noexcept;
void qvdift(double* x, int N) noexcept;

// -------------------------------------------------------------------------- filters

void qvfilt(const float* b, const float* a, int nb, int na, float* x, int N, float* px, float* py,
            int& ierror) noexcept;
void qvfltr(const float* b, const float* a, int nb, int na, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept;
void qvcflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px, float* py,
            int& ierror) noexcept;
void qvpflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept;
void qvlatf(const float* k, const float* c, int L, float* x, int N, float* bs,
            int& ierror) noexcept;

// ---------------------------------------------------------------- windows and spectra

void qvpowr(const float* x, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept;
void qvpowi(const int* ix, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept;
void qvdpow(const double* x, double* y, double* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept;
void qvcros(const float* x, const float* y, std::complex<float>* S, std::complex<float>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept;
void qvdcro(const double* x, const double* y, std::complex<double>* S, std::complex<double>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept;

// ------------------------------------------------------- correlation and convolution

void qvcorr(float* x, float* y, int N, int icross, int M, int& ierror) noexcept;
void qvdcor(double* x, double* y, int N, int icross, int M, int& ierror) noexcept;
void qvconv(float* x, float* h, int N, int M, int& ierror) noexcept;

}  // namespace qv::reference
