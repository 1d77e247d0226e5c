// Long-double direct sums for the chirp z-transform tests.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "support/reference.hpp"

namespace spectral_test {

using cf = std::complex<float>;
using ref::cld;

// X(k) = sum_{n=0..N} x(n) exp(-j*2*pi*(f1 + k*(f2-f1)/K)*n) in long double.
inline std::vector<cld> direct(const std::vector<cf>& x, int N, int K, float f1, float f2) {
  std::vector<cld> X(K + 1);
  const long double df = (static_cast<long double>(f2) - f1) / K;
  for (int k = 0; k <= K; ++k) {
    const long double f = f1 + k * df;
    for (int n = 0; n <= N; ++n) {
      const long double a = -2 * ref::pi_l() * f * n;
      X[k] += cld(x[n].real(), x[n].imag()) * cld(std::cos(a), std::sin(a));
    }
  }
  return X;
}

// The frequencies the routine evaluates exactly: those of its 32-bit constants
// P = exp(-j*2*pi*f1) and W = exp(-j*pi*(f2-f1)/K), f(k) = -(arg P + 2k*arg W)/(2*pi).
inline std::vector<long double> constant_frequencies(int K, float f1, float f2) {
  const float twopi = 8.0f * std::atan(1.0f);
  const float pi = twopi / 2.0f;
  const double ap = -static_cast<double>(twopi * f1);
  const double aw = -static_cast<double>(pi * (f2 - f1) / static_cast<float>(K));
  const long double argP = std::atan2(static_cast<long double>(static_cast<float>(std::sin(ap))),
                                      static_cast<long double>(static_cast<float>(std::cos(ap))));
  const long double argW = std::atan2(static_cast<long double>(static_cast<float>(std::sin(aw))),
                                      static_cast<long double>(static_cast<float>(std::cos(aw))));
  std::vector<long double> f(K + 1);
  for (int k = 0; k <= K; ++k) f[k] = -(argP + 2.0L * k * argW) / (2 * ref::pi_l());
  return f;
}

inline std::vector<cld> direct_at(const std::vector<cf>& x, int N, const std::vector<long double>& f) {
  std::vector<cld> X(f.size());
  for (std::size_t k = 0; k < f.size(); ++k)
    for (int n = 0; n <= N; ++n) {
      const long double a = -2 * ref::pi_l() * f[k] * n;
      X[k] += cld(x[n].real(), x[n].imag()) * cld(std::cos(a), std::sin(a));
    }
  return X;
}

}  // namespace spectral_test
