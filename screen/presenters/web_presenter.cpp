// The plot screen on the page's canvas, for the tours built to WebAssembly: the
// framebuffer goes to the page in the VGA palette, then ENTER is read from the page's
// terminal pane (or a click on the canvas, which the page turns into ENTER).
#include <emscripten.h>

#include <istream>
#include <ostream>
#include <vector>

#include "screen/presenters/presenters.hpp"

// The page (web/tour.js) draws the RGBA pixels on its 640x480 canvas and shows it.
EM_JS(void, qv_page_show_screen, (const unsigned char* rgba, int width, int height), {
  Module.page.showScreen(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// The page hides the canvas again: the plot screen is closed.
EM_JS(void, qv_page_close_screen, (), { Module.page.closeScreen(); });

namespace screen::presenters {

namespace {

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
    qv_page_show_screen(rgba_.data(), kWidth, kHeight);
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
