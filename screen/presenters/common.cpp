// What the presenters share: reading ENTER, resampling the screen, ANSI colours.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <limits>

#include "screen/presenters/presenters.hpp"

namespace screen::presenters {

bool read_enter(std::istream& in) {
  if (!in) return false;
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return in.gcount() > 0;
}

namespace {

volatile std::sig_atomic_t resized = 0;

extern "C" void on_resize(int) { resized = 1; }

}  // namespace

bool read_enter_redrawing(std::istream& in, const std::function<void()>& redraw) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (&in != &std::cin) return read_enter(in);
  // SIGWINCH is held except while waiting in ppoll, so that a change of size is never
  // missed between the look at the flag and the wait, and never interrupts a drawing.
  sigset_t winch, held, waiting;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  sigprocmask(SIG_BLOCK, &winch, &held);
  waiting = held;
  sigdelset(&waiting, SIGWINCH);
  struct sigaction sa {}, old {};
  sa.sa_handler = on_resize;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, &old);
  resized = 0;
  while (!input_ready(in)) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int r = ::ppoll(&p, 1, nullptr, &waiting);
    if (r < 0 && errno != EINTR) break;
    // Any signal may have come with a new size (one changed while the program was
    // stopped has no SIGWINCH of its own): redraw decides whether the size changed.
    if (r < 0) {
      resized = 0;
      redraw();
    }
  }
  sigaction(SIGWINCH, &old, nullptr);
  sigprocmask(SIG_SETMASK, &held, nullptr);
#else
  (void)redraw;
#endif
  return read_enter(in);
}

bool input_ready(std::istream& in) {
  if (&in != &std::cin) return true;
  if (!in || in.rdbuf()->in_avail() > 0) return true;
#ifdef __GLIBC__
  // std::cin synchronised with stdio reads through stdin's buffer, which may already
  // hold the next lines when standard input is a pipe or a file.
  if (stdin->_IO_read_ptr < stdin->_IO_read_end) return true;
#endif
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}

std::uint8_t background_of(const Framebuffer& fb) {
  std::array<long, 16> total{};
  const std::uint8_t* px = fb.data();
  for (int i = 0; i < kWidth * kHeight; ++i) ++total[px[i]];
  int background = 0;
  for (int c = 1; c < 16; ++c)
    if (total[c] > total[background]) background = c;
  return static_cast<std::uint8_t>(background);
}

std::vector<std::uint8_t> fit(const Framebuffer& fb, int w, int h) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0));
  if (out.empty()) return out;
  const std::uint8_t* px = fb.data();
  const int background = background_of(fb);

  for (int ty = 0; ty < h; ++ty) {
    const int y0 = static_cast<int>(static_cast<long>(ty) * kHeight / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long>(ty + 1) * kHeight / h));
    for (int tx = 0; tx < w; ++tx) {
      const int x0 = static_cast<int>(static_cast<long>(tx) * kWidth / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(tx + 1) * kWidth / w));
      // Curve pixels first: a curve lying on a grid line keeps its colour.
      std::array<int, 16> n{}, curve{};
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          ++n[px[y * kWidth + x]];
          if (fb.role(x, y) == PixelRole::curve) ++curve[px[y * kWidth + x]];
        }
      const auto& count = *std::max_element(curve.begin(), curve.end()) > 0 ? curve : n;
      int best = background;
      for (int c = 0; c < 16; ++c)
        if (c != background && count[c] > 0 && (best == background || count[c] > count[best])) best = c;
      out[static_cast<std::size_t>(ty) * w + tx] = static_cast<std::uint8_t>(best);
    }
  }
  return out;
}

int ansi_colour(std::uint8_t vga) {
  // VGA order: black blue green cyan red magenta brown grey, then the bright ones;
  // ANSI order: black red green yellow blue magenta cyan white.
  static constexpr int map[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return map[vga & 15];
}

void append_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace screen::presenters
