// DIALOG: a framed box of character cells holding packed text (style 1: display only).
#include <algorithm>

#include "plot/plot.hpp"
#include "plot/state.hpp"
#include "plot/stop.hpp"

namespace plot {
namespace {

constexpr int kRows = 30, kCols = 80;

void set_up(detail::LayerState& st) {
  st.frame_top_left = 201;
  st.frame_top_right = 187;
  st.frame_bottom_left = 200;
  st.frame_bottom_right = 188;
  st.frame_horizontal = 205;
  st.frame_vertical = 186;
  st.fill = 32;
  st.frame_colour = 14;
  st.text_colour = 12;
  st.final_colour = 1;
  st.margin_cols = 2;
  st.margin_rows = 1;
  st.dialog_ready = true;
}

// One character at a cell; cells off the 30x80 grid are skipped here already, so that a
// huge box costs no time.
void put(kit::Kit& k, long long row, long long col, unsigned char c) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  k.put_char(static_cast<int>(row), static_cast<int>(col), c);
}

}  // namespace

void DIALOG(int style, int row, int col, std::string_view text, int nchars, int nlines,
            int width, int& reply, int& status, int& ierr) {
  (void)reply;  // not read by style 1
  ierr = 1;
  if (nchars < 0) return;
  if (col < 0 || col > kCols - 1) return;
  if (row < 0 || row > kRows - 1) return;
  if (style < 1 || style > 3) return;
  ierr = 0;
  detail::LayerState& st = detail::state();
  if (!st.dialog_ready) set_up(st);
  if (style != 1) stop("Stop - Program terminated.");
  status = 1;

  kit::Kit& k = current_kit();
  // Box corners in 64-bit arithmetic: no caller value can overflow them.
  const long long top = row, left = col;
  const long long bottom = top + nlines + 2LL * st.margin_rows - 1;
  const long long right = left + width + 2LL * st.margin_cols - 1;
  const long long last_row = std::min<long long>(bottom, kRows - 1);
  const long long last_col = std::min<long long>(right, kCols - 1);

  // Clear in the current pen colour: a blank cell shows the background.
  for (long long r = top; r <= last_row; ++r) {
    for (long long c = left; c <= last_col; ++c) put(k, r, c, st.fill);
  }

  k.pen(st.frame_colour);
  for (long long c = left + 1; c <= std::min(right - 1, last_col); ++c) {
    put(k, top, c, st.frame_horizontal);
    put(k, bottom, c, st.frame_horizontal);
  }
  for (long long r = top + 1; r <= std::min(bottom - 1, last_row); ++r) {
    put(k, r, left, st.frame_vertical);
    put(k, r, right, st.frame_vertical);
  }
  put(k, top, left, st.frame_top_left);
  put(k, top, right, st.frame_top_right);
  put(k, bottom, left, st.frame_bottom_left);
  put(k, bottom, right, st.frame_bottom_right);

  k.pen(st.text_colour);
  // Never read past the characters given, whatever nchars says.
  const long long available = std::min<long long>(nchars, static_cast<long long>(text.size()));
  for (long long l = 1; l <= nlines; ++l) {
    const long long r = top + st.margin_rows + l - 1;
    if (r > last_row) break;
    const long long from = (l - 1) * width;
    const long long count = std::min<long long>(width, available - from);
    if (from < 0 || count <= 0) continue;
    for (long long j = 0; j < count && left + st.margin_cols + j <= last_col; ++j) {
      put(k, r, left + st.margin_cols + j, static_cast<unsigned char>(text[from + j]));
    }
  }
  k.pen(st.final_colour);
}

}  // namespace plot
