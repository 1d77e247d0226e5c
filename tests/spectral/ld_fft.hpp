// Long-double references for the transform tests: an FFT with exactly reduced twiddle
// angles (fast enough for 2^16 points; itself checked against ref::dft), and helpers to
// move between float/double arrays and long-double spectra. Their accuracy is long
// double's: far beyond double on x86 (64-bit significand) and aarch64/s390x (113 bits);
// where long double is double (armhf) the 64-bit routines' bounds (2e-15 and above) still
// hold against them, as that build's tests show, but a bound below double's rounding would
// not.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "support/reference.hpp"

namespace spectral_test {

using ref::cld;

// In-place radix-2 FFT in long double, kernel exp(sign*j*2*pi*n*k/N). N a power of two.
inline void ld_fft(std::vector<cld>& a, int sign) {
  const std::size_t N = a.size();
  for (std::size_t i = 1, j = 0; i < N; ++i) {
    std::size_t bit = N >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  std::vector<cld> tw(N / 2 + 1);
  for (std::size_t k = 0; k < tw.size(); ++k) {
    const long double ang = sign * 2.0L * ref::pi_l() * static_cast<long double>(k) / N;
    tw[k] = cld(std::cos(ang), std::sin(ang));
  }
  for (std::size_t len = 2; len <= N; len <<= 1) {
    const std::size_t stride = N / len;
    for (std::size_t i = 0; i < N; i += len) {
      for (std::size_t k = 0; k < len / 2; ++k) {
        const cld t = tw[k * stride] * a[i + k + len / 2];
        a[i + k + len / 2] = a[i + k] - t;
        a[i + k] += t;
      }
    }
  }
}

template <class T>
std::vector<cld> to_ld(const std::vector<std::complex<T>>& x) {
  std::vector<cld> r(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) r[i] = cld(x[i].real(), x[i].imag());
  return r;
}

// Packed half spectrum (N+2 reals) viewed as N/2+1 complex values.
template <class T>
std::vector<std::complex<T>> unpack(const std::vector<T>& p, int N) {
  std::vector<std::complex<T>> r(N / 2 + 1);
  for (int k = 0; k <= N / 2; ++k) r[k] = {p[2 * k], p[2 * k + 1]};
  return r;
}

// Long-double spectrum of real samples, bins 0 .. N/2.
template <class T>
std::vector<cld> half_spectrum(const std::vector<T>& x) {
  std::vector<cld> a(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) a[i] = x[i];
  ld_fft(a, -1);
  a.resize(x.size() / 2 + 1);
  return a;
}

}  // namespace spectral_test
