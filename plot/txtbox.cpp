// TXTBOX: the explanation box of page lines, cut to their common width.
#include <array>
#include <string_view>

#include "plot/plot.hpp"
#include "plot/stop.hpp"

namespace plot {
namespace {

constexpr int kLineLength = 70;

// Column (1-based) of the last non-blank character among the first 70, 0 if none.
int last_non_blank(std::string_view line) {
  const int len = line.size() < kLineLength ? static_cast<int>(line.size()) : kLineLength;
  for (int j = len; j >= 1; --j) {
    if (line[j - 1] != ' ') return j;
  }
  return 0;
}

}  // namespace

void TXTBOX(const std::string_view* lines, int n, int row, int col) {
  static std::array<char, 1050> buffer;
  int w = 2;
  for (int i = 0; i < n; ++i) {
    const int j = last_non_blank(lines[i]);
    if (j > w) w = j;
  }
  // More lines than the packed buffer holds at this width cannot be shown.
  if (n > 0 && static_cast<long long>(n) * w > static_cast<long long>(buffer.size())) {
    stop("DIALOG error.");
  }
  for (int i = 0; i < n; ++i) {
    const std::string_view line = lines[i];
    for (int j = 0; j < w; ++j) {
      buffer[static_cast<std::size_t>(i * w + j)] =
          static_cast<std::size_t>(j) < line.size() ? line[static_cast<std::size_t>(j)] : ' ';
    }
  }
  const int nchars = w * n;
  int reply = 0, status = 0, ierr = 0;
  const std::string_view text(buffer.data(), nchars > 0 ? static_cast<std::size_t>(nchars) : 0);
  DIALOG(1, row, col, text, nchars, n, w, reply, status, ierr);
  if (ierr != 0) stop("DIALOG error.");
}

}  // namespace plot
