// The defined order of the spectrum estimators: segment by segment, each windowed weight by
// weight (qvmask or qvwndo), transformed by the routine's own transform, and its bins added
// one at a time.
#include "reference/reference.hpp"

#include <qvdsp/qv.hpp>

#include <complex>
#include <cstddef>

#include "detail/spectrum.hpp"

namespace qv::reference {

namespace {

// Welch power spectrum; In is the record's element type, T that of y and w. Checks in
// their order: 2 short record, 3 bad M, then the window code through the mask on the
// first segment (which is then left copied, unwindowed, in w).
template <class In, class T, class Mask, class Rfft>
void power(const In* x, T* y, T* w, int Lx, int M, int iwindo, float ovrlap, int& nseg,
           int& ierror, Mask mask, Rfft rfft) noexcept {
  if (!detail::segments_ok(Lx, M, ierror)) return;

  for (int k = 0; k <= M; ++k) y[k] = T(0);
  const int len = 2 * M;
  const int jump = detail::segment_jump(M, ovrlap);
  const int count = detail::segment_count(Lx, len, jump);
  nseg = count;

  for (int s = 0; s < count; ++s) {
    const In* seg = x + static_cast<std::ptrdiff_t>(s) * jump;
    for (int i = 0; i < len; ++i) w[i] = static_cast<T>(seg[i]);
    T tsv;
    mask(w, len - 1, iwindo, tsv, ierror);
    if (ierror != 0) return;
    rfft(w, len);
    const T d = static_cast<T>(count) * tsv;
    for (int k = 0; k <= M; ++k) {
      const T re = w[2 * k], im = w[2 * k + 1];
      y[k] = y[k] + (re * re + im * im) / d;
    }
  }
}

// Cross-power spectrum S(k) = (1/d) * sum conj(X(k))*Y(k), both records in one complex
// transform per segment. Checks in their order: 1 window code, 2 short record, 3 bad M.
template <class T, class Fft>
void cross(const T* x, const T* y, std::complex<T>* S, std::complex<T>* w, int Lx, int M,
           int iwindo, float ovrlap, int& nseg, int& ierror, Fft fft) noexcept {
  ierror = 1;
  if (iwindo < 1 || iwindo > 6) return;
  if (!detail::segments_ok(Lx, M, ierror)) return;

  T* s_ri = reinterpret_cast<T*>(S);
  for (int k = 0; k <= 2 * M + 1; ++k) s_ri[k] = T(0);
  const int len = 2 * M;
  const int jump = detail::segment_jump(M, ovrlap);
  const int count = detail::segment_count(Lx, len, jump);
  nseg = count;

  T tsv = T(0);  // summed over the first segment's weights
  for (int s = 0; s < count; ++s) {
    const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(s) * jump;
    for (int i = 0; i < len; ++i) {
      const T v = static_cast<T>(qvwndo(iwindo, len, i));
      if (s == 0) tsv = tsv + v * v;
      w[i] = std::complex<T>(x[off + i] * v, y[off + i] * v);
    }
    fft(w, len, -1);
    const T d = static_cast<T>(count) * tsv;
    // Bin 0: X(0) = Re Z(0) and Y(0) = Im Z(0) are real.
    s_ri[0] = s_ri[0] + (w[0].real() * w[0].imag()) / d;
    for (int k = 1; k <= M; ++k) {
      const std::complex<T> a = w[k], b = w[len - k];
      const T xr = (a.real() + b.real()) / T(2), xi = (a.imag() - b.imag()) / T(2);
      const T yr = (a.imag() + b.imag()) / T(2), yi = -((a.real() - b.real()) / T(2));
      // conj(X)*Y
      s_ri[2 * k] = s_ri[2 * k] + (xr * yr + xi * yi) / d;
      s_ri[2 * k + 1] = s_ri[2 * k + 1] + (xr * yi - xi * yr) / d;
    }
  }
  ierror = 0;
}

}  // namespace

void qvpowr(const float* x, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  power(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, ::qvmask, ::qvrfft);
}
void qvpowi(const int* ix, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  power(ix, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, ::qvmask, ::qvrfft);
}
void qvdpow(const double* x, double* y, double* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  power(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, ::qvdmas, ::qvdrft);
}
void qvcros(const float* x, const float* y, std::complex<float>* S, std::complex<float>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept {
  cross(x, y, S, w, Lx, M, iwindo, ovrlap, nseg, ierror, ::qvfft);
}
void qvdcro(const double* x, const double* y, std::complex<double>* S, std::complex<double>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept {
  cross(x, y, S, w, Lx, M, iwindo, ovrlap, nseg, ierror, ::qvdfft);
}

}  // namespace qv::reference
