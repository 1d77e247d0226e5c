// Independent references for the numeric tests: a direct DFT summed in long double,
// error measures, and a seeded generator of test data.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace ref {

using cld = std::complex<long double>;

inline long double pi_l() { return 4.0L * std::atan(1.0L); }

// Sample k of the tours' square wave: its first four Fourier terms, summed in long double.
inline long double square_wave(int k) {
  long double s = 0;
  for (int m = 1; m <= 7; m += 2) s += 4.0L * std::sin(pi_l() * m * k / 32.0L) / (m * pi_l());
  return s;
}

// The tours' square wave as 32-bit samples x(0..n-1), each square_wave(k) rounded.
inline std::vector<float> square_wave_samples(int n) {
  std::vector<float> x(n > 0 ? n : 0);
  for (int k = 0; k < n; ++k) x[k] = static_cast<float>(square_wave(k));
  return x;
}

// X(k) = sum_n x(n) * exp(sign * j*2*pi*n*k/N), exact angle reduction n*k mod N.
template <class T>
std::vector<cld> dft(const std::vector<std::complex<T>>& x, int sign) {
  const std::size_t N = x.size();
  std::vector<cld> X(N);
  for (std::size_t k = 0; k < N; ++k) {
    cld s = 0;
    for (std::size_t n = 0; n < N; ++n) {
      const long double ang = sign * 2.0L * pi_l() * static_cast<long double>((n * k) % N) / N;
      s += cld(x[n].real(), x[n].imag()) * cld(std::cos(ang), std::sin(ang));
    }
    X[k] = s;
  }
  return X;
}

// Root-mean-square relative error: sqrt(sum |got - want|^2 / sum |want|^2).
template <class C>
long double rel_rms(const std::vector<C>& got, const std::vector<cld>& want) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const cld g(got[i].real(), got[i].imag());
    num += std::norm(g - want[i]);
    den += std::norm(want[i]);
  }
  return den > 0 ? std::sqrt(num / den) : std::sqrt(num);
}

// Seeded generator: the same seed gives the same data on every run.
class Rng {
 public:
  explicit Rng(std::uint32_t seed = 12345) : gen_(seed) {}
  float uniform(float lo = -1.0f, float hi = 1.0f) {
    return std::uniform_real_distribution<float>(lo, hi)(gen_);
  }
  double uniform_d(double lo = -1.0, double hi = 1.0) {
    return std::uniform_real_distribution<double>(lo, hi)(gen_);
  }
  std::vector<float> reals(std::size_t n, float lo = -1.0f, float hi = 1.0f) {
    std::vector<float> v(n);
    for (auto& e : v) e = uniform(lo, hi);
    return v;
  }
  std::vector<std::complex<float>> complexes(std::size_t n) {
    std::vector<std::complex<float>> v(n);
    for (auto& e : v) e = {uniform(), uniform()};
    return v;
  }

 private:
  std::mt19937 gen_;
};

}  // namespace ref
