// Writes the fast transforms' twiddle tables (detail/fft/table.hpp) as a C++ source of
// hex-float literals: for every pass m = 1 .. kMaxPass, the defined order's twiddles of
// isign = +1 computed by the very function the defined order calls. Run at build time,
// on the build machine (also when the library is cross-compiled).
//   twiddle_gen OUT.cpp
#include <cstdio>
#include <limits>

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
  std::fprintf(f, "const int kTwiddleLdDigits = %d;\n\n}  // namespace qv::detail::fft\n",
               std::numeric_limits<long double>::digits);
  if (std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
