// The plot screen on the page's canvas, for the tours built to WebAssembly: the
// framebuffer goes to the page in the VGA palette, with the text of its framed boxes as
// the canvas's text alternative; then ENTER is read from the page's terminal pane (or a
// click on the canvas, which the page turns into ENTER).
#include <emscripten.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "screen/fonts/fonts.hpp"
#include "screen/presenters/presenters.hpp"

// The page (web/tour.js) draws the RGBA pixels on its 640x480 canvas and shows it; text
// (UTF-8) is what the boxes on the screen say, one line per box line.
EM_JS(void, qv_page_show_screen, (const unsigned char* rgba, int width, int height, const char* text), {
  Module.page.showScreen(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                         UTF8ToString(text));
});

// The page hides the canvas again: the plot screen is closed.
EM_JS(void, qv_page_close_screen, (), { Module.page.closeScreen(); });

namespace screen::presenters {

namespace {

// Code page 437 corners of a double-line frame.
constexpr unsigned char kTopLeft = 201, kTopRight = 187, kBottomLeft = 200;

// The lines inside every double-line frame of character cells, top to bottom, without
// the frame, the two margin columns and trailing blanks; a blank line between boxes.
// The cells are exactly what the box was drawn with, so this is its text as the
// program wrote it. A frame cut off by the screen's edge ends at that edge.
std::string box_text(const Framebuffer& fb) {
  std::string text;
  for (int top = 0; top < kRows; ++top) {
    for (int left = 0; left < kCols; ++left) {
      if (fb.cell_char(top, left) != kTopLeft) continue;
      int right = left + 1;
      while (right < kCols && fb.cell_char(top, right) != kTopRight) ++right;
      int bottom = top + 1;
      while (bottom < kRows && fb.cell_char(bottom, left) != kBottomLeft) ++bottom;
      if (!text.empty()) text += '\n';
      for (int r = top + 1; r < bottom; ++r) {
        std::string line;
        for (int c = left + 2; c <= right - 2 && c < kCols; ++c) {
          const unsigned char code = fb.cell_char(r, c);
          append_utf8(line, code == 0 || code == ' ' ? U' ' : fonts::kCp437ToUnicode[code]);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
      }
      left = right;
    }
  }
  return text;
}

class WebPresenter final : public Presenter {
 public:
  const char* name() const override { return "web"; }

  bool show_and_wait(const Framebuffer& fb, std::istream& in, std::ostream& out) override {
    out.flush();  // the page before the screen
    const auto& pal = vga_palette();
    const std::uint8_t* px = fb.data();
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const Rgb c = pal[px[i] & 15];
      rgba_[4 * i] = c.r;
      rgba_[4 * i + 1] = c.g;
      rgba_[4 * i + 2] = c.b;
      rgba_[4 * i + 3] = 255;
    }
    qv_page_show_screen(rgba_.data(), kWidth, kHeight, box_text(fb).c_str());
    const bool entered = read_enter(in);
    qv_page_close_screen();
    return entered;
  }

  void restore() override { qv_page_close_screen(); }

 private:
  std::vector<unsigned char> rgba_ = std::vector<unsigned char>(4 * kWidth * kHeight);
};

}  // namespace

std::unique_ptr<Presenter> make_web() { return std::make_unique<WebPresenter>(); }

}  // namespace screen::presenters
