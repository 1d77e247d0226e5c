// Transforms a cosine on bin 4 of a 64-point record and prints the bin's magnitude,
// A*N/2 = 32 for amplitude 1.
#include <cmath>
#include <complex>
#include <cstdio>

#include <qvdsp/qv.hpp>

int main() {
    const int N = 64;
    std::complex<float> x[N];
    const double pi = 4.0 * std::atan(1.0);
    for (int n = 0; n < N; ++n) x[n] = {static_cast<float>(std::cos(2.0 * pi * 4 * n / N)), 0.0f};
    qvfft(x, N, -1);
    std::printf("|X(4)| = %.3f\n", std::abs(x[4]));
    return std::fabs(std::abs(x[4]) - 32.0f) < 1e-3f ? 0 : 1;
}
