// The tutorial in C++: design a Chebyshev bandpass, filter a noisy record in four pieces,
// and find the peak of its Welch spectrum. Returns 1 when a step does not give what the
// tutorial says.
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

#include <qvdsp/qv.hpp>

int main() {
    const int Ns = 4, Ls = 4;
    float b[(Ls + 1) * Ns], a[Ls * Ns];
    int ierror = 0;
    qviird(1, 3, Ns, Ls, 0.08f, 0.1f, 0.2f, 0.22f, 50.0f, b, a, ierror);
    if (ierror != 0) {
        std::printf("qviird: %s\n", qv_error_text("qviird", ierror));
        return 1;
    }
    auto gain_db = [&](float f) {
        std::complex<float> g = 1.0f;
        for (int s = 0; s < Ns; ++s) g *= qvgain(b + (Ls + 1) * s, a + Ls * s, Ls, Ls, f);
        return 20.0 * std::log10(std::abs(g));
    };
    std::printf("gain at 0.15: %.1f dB, at 0.3: %.1f dB\n", gain_db(0.15f), gain_db(0.3f));

    const int N = 16384;
    const double pi = 4.0 * std::atan(1.0);
    std::mt19937 gen(0);
    std::normal_distribution<float> noise;
    std::vector<float> x(N);
    for (int n = 0; n < N; ++n)
        x[n] = static_cast<float>(std::sin(2 * pi * 0.15 * n) + std::sin(2 * pi * 0.35 * n)) + noise(gen);

    // One call on the whole record, and four calls that carry the state from piece to piece.
    std::vector<float> whole = x, pieces = x;
    std::vector<float> px((Ls + 1) * Ns, 0.0f), py(Ls * Ns, 0.0f);
    qvcflt(b, a, Ls, Ns, whole.data(), N, px.data(), py.data(), ierror);
    std::fill(px.begin(), px.end(), 0.0f);
    std::fill(py.begin(), py.end(), 0.0f);
    for (int p = 0; p < 4 && ierror == 0; ++p)
        qvcflt(b, a, Ls, Ns, pieces.data() + p * (N / 4), N / 4, px.data(), py.data(), ierror);
    const bool same = ierror == 0 && whole == pieces;
    std::printf("four pieces equal one call: %s\n", same ? "yes" : "no");

    const int M = 256;
    std::vector<float> y(M + 1), w(2 * M + 2);
    int nseg = 0;
    qvpowr(whole.data(), y.data(), w.data(), N - 1, M, 4, 0.5f, nseg, ierror);
    if (ierror != 0) {
        std::printf("qvpowr: %s\n", qv_error_text("qvpowr", ierror));
        return 1;
    }
    int peak = 0;
    for (int k = 1; k <= M; ++k)
        if (y[k] > y[peak]) peak = k;
    std::printf("nseg = %d, peak at %.4f\n", nseg, peak / (2.0 * M));
    return same && nseg == 63 && peak == 77 ? 0 : 1;
}
