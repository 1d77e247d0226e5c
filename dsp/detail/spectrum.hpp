// Bodies shared by the 32-bit window and spectrum routines and their 64-bit twins
// (qvmask/qvdmas, qvpowr/qvpowi/qvdpow, qvcros/qvdcro). T is the element type of the
// arrays and sums; the window weights always come from the float function qvwndo.
#pragma once

#include <qvdsp/qv.hpp>

#include <cmath>
#include <complex>
#include <cstddef>

namespace qv::detail {

// Window x(0..Lx) in place; tsv = sum of the squared weights, accumulated in T.
template <class T>
void mask(T* x, int Lx, int iwindo, T& tsv, int& ierror) noexcept {
  ierror = 1;
  if (iwindo < 1 || iwindo > 6) return;
  tsv = T(0);
  for (int k = 0; k <= Lx; ++k) {
    const T w = static_cast<T>(qvwndo(iwindo, Lx + 1, k));
    x[k] = x[k] * w;
    tsv = tsv + w * w;
  }
  ierror = 0;
}

// M a power of two, at least 4, and small enough that the segment length 2M is an int.
// (Exact integer form of "halve M until it is 2; below 2 fails".)
inline bool segment_half_ok(int M) noexcept {
  return M >= 4 && M <= (1 << 29) && (M & (M - 1)) == 0;
}

// The record x(0..Lx) holds at least one segment of 2M samples.
inline bool record_ok(int Lx, int M) noexcept {
  return static_cast<long long>(Lx) + 1 >= 2 * static_cast<long long>(M);
}

// Segment step: trunc(M*(1 - ovrlap)*2 + 0.5) in float, clamped to 1 .. 2M.
// The clamp is applied before the conversion, so huge or NaN overlaps are safe;
// a NaN overlap gives adjacent segments.
inline int segment_jump(int M, float ovrlap) noexcept {
  const float v = static_cast<float>(M) * (1.0f - ovrlap) * 2.0f + 0.5f;
  const int full = 2 * M;
  if (std::isnan(v) || v >= static_cast<float>(full)) return full;
  if (v < 1.0f) return 1;
  return static_cast<int>(v);
}

// Welch power spectrum. In is the record's element type (float, int or double), T that
// of the spectrum and work array. Checks staged: 2 short record, 3 bad M, then the
// window code through the mask on the first segment.
template <class In, class T, class Mask, class Rfft>
void power(const In* x, T* y, T* w, int Lx, int M, int iwindo, float ovrlap, int& nseg,
           int& ierror, Mask mask_fn, Rfft rfft_fn) noexcept {
  ierror = 2;
  if (!record_ok(Lx, M)) return;
  ierror = 3;
  if (!segment_half_ok(M)) return;

  for (int k = 0; k <= M; ++k) y[k] = T(0);

  const int len = 2 * M;
  const int jump = segment_jump(M, ovrlap);
  const int count = static_cast<int>((static_cast<long long>(Lx) + 1 - len) / jump + 1);
  nseg = count;

  for (int s = 0; s < count; ++s) {
    const In* seg = x + static_cast<std::ptrdiff_t>(s) * jump;
    for (int i = 0; i < len; ++i) w[i] = static_cast<T>(seg[i]);
    T tsv;
    mask_fn(w, len - 1, iwindo, tsv, ierror);
    if (ierror != 0) return;
    rfft_fn(w, len);
    const T d = static_cast<T>(count) * tsv;
    for (int k = 0; k <= M; ++k) {
      const T re = w[2 * k], im = w[2 * k + 1];
      y[k] = y[k] + (re * re + im * im) / d;
    }
  }
}

// Cross-power spectrum S(k) = (1/d) * sum conj(X(k))*Y(k), both records transformed by
// one complex FFT per segment. Checks staged: 1 window code, 2 short record, 3 bad M.
template <class T, class Fft>
void cross(const T* x, const T* y, std::complex<T>* S, std::complex<T>* w, int Lx, int M,
           int iwindo, float ovrlap, int& nseg, int& ierror, Fft fft_fn) noexcept {
  ierror = 1;
  if (iwindo < 1 || iwindo > 6) return;
  ierror = 2;
  if (!record_ok(Lx, M)) return;
  ierror = 3;
  if (!segment_half_ok(M)) return;

  T* s_ri = reinterpret_cast<T*>(S);
  T* z = reinterpret_cast<T*>(w);
  for (int k = 0; k <= 2 * M + 1; ++k) s_ri[k] = T(0);

  const int len = 2 * M;
  const int jump = segment_jump(M, ovrlap);
  const int count = static_cast<int>((static_cast<long long>(Lx) + 1 - len) / jump + 1);
  nseg = count;
  T tsv = T(0);

  for (int s = 0; s < count; ++s) {
    const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(s) * jump;
    for (int i = 0; i < len; ++i) {
      const T v = static_cast<T>(qvwndo(iwindo, len, i));
      if (s == 0) tsv = tsv + v * v;
      z[2 * i] = x[off + i] * v;
      z[2 * i + 1] = y[off + i] * v;
    }
    fft_fn(w, len, -1);
    const T d = static_cast<T>(count) * tsv;

    // Bin 0: X(0) = Re Z(0) and Y(0) = Im Z(0) are real.
    s_ri[0] = s_ri[0] + (z[0] * z[1]) / d;
    for (int k = 1; k <= M; ++k) {
      const T* a = z + 2 * k;
      const T* b = z + 2 * (len - k);
      const T pr = a[0] + b[0], pi = a[1] + b[1];
      const T qr = a[0] - b[0], qi = a[1] - b[1];
      const T xr = pr / T(2), xi = qi / T(2);
      const T yr = pi / T(2), yi = -(qr / T(2));
      // conj(X)*Y
      const T cr = xr * yr + xi * yi;
      const T ci = xr * yi - xi * yr;
      s_ri[2 * k] = s_ri[2 * k] + cr / d;
      s_ri[2 * k + 1] = s_ri[2 * k + 1] + ci / d;
    }
  }
  ierror = 0;
}

}  // namespace qv::detail
