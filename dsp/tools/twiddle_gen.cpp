// Writes the fast transforms' twiddle tables (detail/fft/table.hpp) as a C++ source of
// hex-float literals: for every pass m = 1 .. kMaxPass, the defined order's twiddles of
// isign = +1 computed by the very function the defined order calls (the float ones also in
// the 32-byte kernels' packed form), and the double
// radix-4 stages' rows made by the same function. Run at build time,
// on the build machine (also when the library is cross-compiled).
//   twiddle_gen OUT.cpp
#include <cstdio>
#include <limits>
#include <vector>

#include "detail/fft/table.hpp"
#include "reference/twiddle.hpp"

namespace {

template <class T>
void write_table(std::FILE* f, const char* type, const char* name, const char* suffix) {
  constexpr int kMax = qv::detail::fft::kMaxPass;
  std::fprintf(f, "alignas(64) const %s %s[4 * kMaxPass] = {\n0, 0,\n", type, name);
  for (int m = 1; m <= kMax; m *= 2) {
    std::fprintf(f, "// m = %d\n", m);
    qv::reference::pass_twiddles<T>(m, +1, [&](int k, T wr, T wi) {
      std::fprintf(f, "%a%s, %a%s,%s", static_cast<double>(wr), suffix, static_cast<double>(wi),
                   suffix, (k % 4 == 3 || k == m - 1) ? "\n" : " ");
    });
  }
  std::fprintf(f, "};\n\n");
}

// The float passes m >= 4 in packed form for isign = -1 (table.hpp): per group of four k,
// (wr, wr) for each k, then (-wi, wi) for each k. Only x86 builds, which have the 32-byte
// kernels, hold it.
void write_packed(std::FILE* f) {
  constexpr int kMax = qv::detail::fft::kMaxPass;
  std::fprintf(f, "#if defined(__x86_64__) || defined(__i386__)\n"
                  "alignas(64) const float kTwiddlesFPacked[8 * kMaxPass] = {\n");
  for (int i = 0; i < 16; ++i) std::fprintf(f, "0,%s", i == 15 ? "\n" : " ");
  for (int m = 4; m <= kMax; m *= 2) {
    std::fprintf(f, "// m = %d\n", m);
    std::vector<float> wr(static_cast<std::size_t>(m)), wi(static_cast<std::size_t>(m));
    qv::reference::pass_twiddles<float>(m, -1, [&](int k, float c, float s) {
      wr[k] = c;
      wi[k] = s;
    });
    for (int k = 0; k < m; k += 4) {
      for (int j = 0; j < 4; ++j) std::fprintf(f, "%af, %af, ", wr[k + j], wr[k + j]);
      std::fprintf(f, "\n");
      for (int j = 0; j < 4; ++j) std::fprintf(f, "%af, %af, ", -wi[k + j], wi[k + j]);
      std::fprintf(f, "\n");
    }
  }
  std::fprintf(f, "};\n#endif\n\n");
}

// The double radix-4 stages' rows (table.hpp): per stage m, cos then sin of w1, w2, w3.
void write_radix4(std::FILE* f) {
  constexpr int kMax = qv::detail::fft::kMaxRadix4;
  std::fprintf(f, "alignas(64) const double kTwiddlesR4[6 * (2 * kMaxRadix4 - 8)] = {\n");
  const double p = static_cast<double>(qv::detail::pi_t<double>());
  for (int m = 8; m <= kMax; m *= 2) {
    std::vector<double> row[6];
    for (auto& r : row) r.resize(static_cast<std::size_t>(m));
    qv::reference::pass_twiddles<double>(2 * m, +1, [&](int k, double wr, double wi) {
      if (k < m) row[0][k] = wr, row[1][k] = wi;
    });
    qv::reference::pass_twiddles<double>(m, +1, [&](int k, double wr, double wi) {
      row[2][k] = wr, row[3][k] = wi;
    });
    for (int k = 0; k < m; ++k)
      qv::detail::cis(static_cast<double>(3LL * k) * p / (2 * m), row[4][k], row[5][k]);
    for (int r = 0; r < 6; ++r) {
      std::fprintf(f, "// m = %d, row %d\n", m, r);
      // Within each group of four k: k, k+2, k+1, k+3, the kernel's lane order.
      constexpr int lane[4] = {0, 2, 1, 3};
      for (int k = 0; k < m; ++k)
        std::fprintf(f, "%a,%s", row[r][k - k % 4 + lane[k % 4]], k % 4 == 3 ? "\n" : " ");
    }
  }
  std::fprintf(f, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: twiddle_gen OUT.cpp\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "w");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f,
               "// Generated at build time by twiddle_gen: do not edit.\n"
               "#include \"detail/fft/table.hpp\"\n\n"
               "namespace qv::detail::fft {\n\n");
  write_table<float>(f, "float", "kTwiddlesF", "f");
  write_table<double>(f, "double", "kTwiddlesD", "");
  write_packed(f);
  write_radix4(f);
  std::fprintf(f, "const int kTwiddleLdDigits = %d;\n\n}  // namespace qv::detail::fft\n",
               std::numeric_limits<long double>::digits);
  if (std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
