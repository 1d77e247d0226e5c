// The tours' text: one array of fixed 70-character lines, blank-padded on the right,
// numbered from 1. Lines are written as literals of at most 70 characters; a longer one
// does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace demo {

inline constexpr int kLineWidth = 70;

struct PageLine {
  char c[kLineWidth];
  consteval PageLine(const char* s) : c{} {
    int i = 0;
    for (; s[i] != '\0'; ++i) {
      if (i >= kLineWidth) throw "page line longer than 70 characters";
      c[i] = s[i];
    }
    for (; i < kLineWidth; ++i) c[i] = ' ';
  }
};

// Views of the stored lines, in the form GETOPT and TXTBOX take.
template <std::size_t N>
std::array<std::string_view, N> page_views(const std::array<PageLine, N>& store) {
  std::array<std::string_view, N> v{};
  for (std::size_t i = 0; i < N; ++i) v[i] = std::string_view(store[i].c, kLineWidth);
  return v;
}

}  // namespace demo
