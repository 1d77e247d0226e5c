// --screen=sixel: the screen drawn inline as sixel graphics on the terminal's alternate
// screen, in the 16 VGA colours, shrunk to fit a smaller window; ENTER brings back the
// previous screen with the menu text.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "screen/presenters/presenters.hpp"
#include "screen/presenters/terminal.hpp"

namespace screen::presenters {

namespace {

void put_number(std::string& s, int v) { s += std::to_string(v); }

// One colour's sixels across a band, run-length coded ("!n" + sixel for n >= 4).
void put_row(std::string& s, const std::vector<char>& sixels) {
  std::size_t end = sixels.size();
  while (end > 0 && sixels[end - 1] == '?') --end;  // blank tail: nothing to send
  for (std::size_t i = 0; i < end;) {
    std::size_t j = i + 1;
    while (j < end && sixels[j] == sixels[i]) ++j;
    const std::size_t run = j - i;
    if (run >= 4) {
      s += '!';
      put_number(s, static_cast<int>(run));
      s += sixels[i];
    } else {
      s.append(run, sixels[i]);
    }
    i = j;
  }
}

class SixelPresenter final : public Presenter {
 public:
  const char* name() const override { return "sixel"; }

  bool show_and_wait(const Framebuffer& fb, std::istream& in, std::ostream& out) override {
    out.flush();  // the menu text goes before the screen changes
    // Alternate screen, cursor hidden, cleared; the leave sequence undoes it all.
    terminal::take_over(STDIN_FILENO, STDOUT_FILENO, "\033[0m\033[?25h\033[?1049l");
    // Drawn to the terminal's size where it says its size in pixels, and again whenever
    // that size has changed.
    terminal::Size drawn{-1, -1, -1, -1};
    const auto draw = [&] {
      terminal::Size size;
      if (!terminal::size_of(STDOUT_FILENO, size)) size = terminal::Size{};
      if (size.cols == drawn.cols && size.rows == drawn.rows && size.width_px == drawn.width_px &&
          size.height_px == drawn.height_px)
        return;
      drawn = size;
      int w = kWidth, h = kHeight;
      if (size.width_px > 0 && size.height_px > 0) {
        // Keep the last text row free so that the image never scrolls the screen; the
        // image counts in whole bands of six rows.
        const int free_h = size.height_px - (size.height_px + size.rows - 1) / size.rows;
        const double avail_h = std::max(6, free_h / 6 * 6);
        const double s = std::min({1.0, size.width_px / double(kWidth), avail_h / kHeight});
        w = std::max(1, static_cast<int>(std::floor(kWidth * s)));
        h = std::max(1, static_cast<int>(std::floor(kHeight * s)));
      }
      // Drawn again, with the modes taken again, when the program continues after Ctrl-Z.
      terminal::show("\033[?1049h\033[?25l\033[0m\033[H\033[2J" + encode_sixel(fit(fb, w, h), w, h));
    };
    draw();
    const bool entered = read_enter_redrawing(in, draw);
    terminal::give_back();
    return entered;
  }

  void restore() override { terminal::give_back(); }
};

}  // namespace

std::string encode_sixel(const std::vector<std::uint8_t>& pixels, int w, int h) {
  std::string s;
  if (w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * h) return s;
  // DCS P1=0 P2=1 (unset pixels keep their colour, so each colour paints only its own)
  // q, then raster attributes: square pixels, w x h.
  s += "\033P0;1;0q\"1;1;";
  put_number(s, w);
  s += ';';
  put_number(s, h);
  const auto& pal = vga_palette();
  for (int c = 0; c < 16; ++c) {
    s += '#';
    put_number(s, c);
    s += ";2;";
    put_number(s, (pal[c].r * 100 + 127) / 255);
    s += ';';
    put_number(s, (pal[c].g * 100 + 127) / 255);
    s += ';';
    put_number(s, (pal[c].b * 100 + 127) / 255);
  }
  std::vector<char> sixels(static_cast<std::size_t>(w));
  for (int band = 0; band < h; band += 6) {
    bool used[16] = {};
    const int rows = std::min(6, h - band);
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < w; ++x) used[pixels[static_cast<std::size_t>(band + r) * w + x] & 15] = true;
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      for (int x = 0; x < w; ++x) {
        int bits = 0;
        for (int r = 0; r < rows; ++r)
          if ((pixels[static_cast<std::size_t>(band + r) * w + x] & 15) == c) bits |= 1 << r;
        sixels[static_cast<std::size_t>(x)] = static_cast<char>('?' + bits);
      }
      if (!first) s += '$';  // back to the start of the band for the next colour
      first = false;
      s += '#';
      put_number(s, c);
      put_row(s, sixels);
    }
    if (band + 6 < h) s += '-';  // next band; none after the last, which would move
  }                              // the cursor (and perhaps scroll) below the image
  s += "\033\\";
  return s;
}

std::unique_ptr<Presenter> make_sixel() { return std::make_unique<SixelPresenter>(); }

}  // namespace screen::presenters
