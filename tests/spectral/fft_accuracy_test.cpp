// Accuracy sweep of the FFT family against a long-double FFT, every power of two up to
// 2^16, random data: root-mean-square relative error at most 1e-6 for the 32-bit
// routines and 2e-15 for the 64-bit twins. The measured errors are printed as a table.
#include <qvdsp/qv.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "spectral/ld_fft.hpp"
#include "support/reference.hpp"

namespace {

using spectral_test::cld;
using cf = std::complex<float>;
using cd = std::complex<double>;

constexpr long double kTol32 = 1e-6L;
constexpr long double kTol64 = 2e-15L;

// Exact inverse (times N) of a packed half spectrum of real data, from its Hermitian
// extension, as N real values.
template <class T>
std::vector<cld> inverse_of_half(const std::vector<T>& p, int N) {
  std::vector<cld> a(N);
  for (int k = 0; k <= N / 2; ++k) a[k] = cld(p[2 * k], p[2 * k + 1]);
  for (int k = N / 2 + 1; k < N; ++k) a[k] = std::conj(a[N - k]);
  spectral_test::ld_fft(a, +1);
  for (auto& v : a) v = cld(v.real(), 0);
  return a;
}

template <class T>
std::vector<std::complex<T>> as_complex(const std::vector<T>& x, int N) {
  std::vector<std::complex<T>> r(N);
  for (int n = 0; n < N; ++n) r[n] = x[n];
  return r;
}

TEST(FftAccuracy, EveryPowerOfTwoUpTo65536) {
  ref::Rng rng(2024);
  std::printf("%8s %11s %11s %11s %11s %11s %11s %11s %11s\n", "N", "qvfft-", "qvfft+",
              "qvrfft", "qvifft", "qvdfft-", "qvdfft+", "qvdrft", "qvdift");
  for (int N = 1; N <= 65536; N *= 2) {
    SCOPED_TRACE(N);
    long double e[8] = {};

    // Complex transforms, both signs.
    const auto z = rng.complexes(N);
    for (int si = 0; si < 2; ++si) {
      const int sign = si == 0 ? -1 : +1;
      auto want = spectral_test::to_ld(z);
      spectral_test::ld_fft(want, sign);
      std::vector<cf> f = z;
      qvfft(f.data(), N, sign);
      e[si] = ref::rel_rms(f, want);
      std::vector<cd> d(z.begin(), z.end());
      qvdfft(d.data(), N, sign);
      e[4 + si] = ref::rel_rms(d, want);
    }

    if (N >= 2) {
      // Forward real transforms against the long-double half spectrum.
      const auto s = rng.reals(N);
      const auto want = spectral_test::half_spectrum(s);
      std::vector<float> xf = s;
      xf.resize(N + 2);
      qvrfft(xf.data(), N);
      e[2] = ref::rel_rms(spectral_test::unpack(xf, N), want);
      std::vector<double> xd(s.begin(), s.end());
      xd.resize(N + 2);
      qvdrft(xd.data(), N);
      e[6] = ref::rel_rms(spectral_test::unpack(xd, N), want);

      // Inverse real transforms of an exactly real-data spectrum held in each precision.
      const auto h = spectral_test::half_spectrum(rng.reals(N));
      std::vector<float> pf(N + 2);
      std::vector<double> pd(N + 2);
      for (int k = 0; k <= N / 2; ++k) {
        pf[2 * k] = static_cast<float>(h[k].real());
        pf[2 * k + 1] = static_cast<float>(h[k].imag());
        pd[2 * k] = static_cast<double>(h[k].real());
        pd[2 * k + 1] = static_cast<double>(h[k].imag());
      }
      pf[1] = pf[N + 1] = 0.0f;
      pd[1] = pd[N + 1] = 0.0;
      const auto wf = inverse_of_half(pf, N);
      const auto wd = inverse_of_half(pd, N);
      qvifft(pf.data(), N);
      qvdift(pd.data(), N);
      e[3] = ref::rel_rms(as_complex(pf, N), wf);
      e[7] = ref::rel_rms(as_complex(pd, N), wd);
    }

    std::printf("%8d %11.3Le %11.3Le %11.3Le %11.3Le %11.3Le %11.3Le %11.3Le %11.3Le\n", N,
                e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]);
    for (int i = 0; i < 4; ++i) EXPECT_LE(e[i], kTol32) << "column " << i;
    for (int i = 4; i < 8; ++i) EXPECT_LE(e[i], kTol64) << "column " << i;
  }
}

}  // namespace
