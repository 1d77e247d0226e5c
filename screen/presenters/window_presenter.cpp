// --screen=window: a desktop window (SDL2) titled with the program's name, showing the
// screen scaled by a whole factor that fits the display, nearest-neighbour. Either
// Enter key in the window, closing the window, or a line on standard input is ENTER.
#include "screen/presenters/presenters.hpp"

#ifdef QVDSP_HAVE_SDL2

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>

namespace screen::presenters {

namespace {

// Video drivers that put a window in front of a person; SDL also initialises on its
// offscreen and dummy drivers with no display at all.
bool real_driver(const char* name) {
  if (!name) return false;
  for (const char* d : {"x11", "wayland", "cocoa", "windows", "uikit", "android"})
    if (std::strcmp(name, d) == 0) return true;
  return false;
}

const char* program_name() {
#ifdef __GLIBC__
  return program_invocation_short_name;
#else
  return "qvdsp";
#endif
}

class WindowPresenter final : public Presenter {
 public:
  WindowPresenter() = default;
  ~WindowPresenter() override {
    close();
    SDL_Quit();
  }
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  const char* name() const override { return "window"; }

  void open(const Framebuffer& fb) override {
    if (ensure_window()) draw(fb);
  }

  bool show_and_wait(const Framebuffer& fb, std::istream& in, std::ostream&) override {
    if (!ensure_window()) return read_enter(in);  // no window after all: still wait
    draw(fb);
    SDL_RaiseWindow(window_);
    for (;;) {
      SDL_Event e;
      // Short waits so that standard input is looked at between window events.
      if (SDL_WaitEventTimeout(&e, 30)) {
        do {
          if (is_enter(e)) {
            close();
            return true;
          }
          if (e.type == SDL_WINDOWEVENT &&
              (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            draw(fb);
        } while (SDL_PollEvent(&e));
      }
      if (input_ready(in)) {
        const bool entered = read_enter(in);
        close();
        return entered;
      }
    }
  }

  // The window goes with the process; nothing here may be unsafe in a signal handler.
  void restore() override {}

 private:
  static bool is_enter(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return e.type == SDL_KEYDOWN && !e.key.repeat &&
           (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER);
  }

  bool ensure_window() {
    if (window_) return true;
    SDL_Rect usable{0, 0, kWidth, kHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale_ = std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
    window_ = SDL_CreateWindow(program_name(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth * scale_, kHeight * scale_, SDL_WINDOW_SHOWN);
    if (!window_) return false;
    // Keys typed before the window appeared belong to the terminal, not to it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    return true;
  }

  void close() {
    if (!window_) return;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Closing the last window also queues a quit event: it belongs to this screen, not
    // to the next one, which it would otherwise close at once.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // Palette applied here, each screen pixel written as a scale x scale square.
  void draw(const Framebuffer& fb) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    Uint32 colour[16];
    const auto& pal = vga_palette();
    for (int i = 0; i < 16; ++i) colour[i] = SDL_MapRGB(surface->format, pal[i].r, pal[i].g, pal[i].b);
    const int k = std::min(scale_, std::min(surface->w / kWidth, surface->h / kHeight));
    if (k < 1 || surface->format->BytesPerPixel != 4) {
      // An unexpected surface: let SDL convert and stretch a copy.
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
      if (!src) return;
      for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + y * src->pitch);
        for (int x = 0; x < kWidth; ++x) {
          const auto& c = pal[fb.pixel(x, y)];
          row[x] = SDL_MapRGB(src->format, c.r, c.g, c.b);
        }
      }
      SDL_BlitScaled(src, nullptr, surface, nullptr);
      SDL_FreeSurface(src);
    } else {
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      for (int y = 0; y < kHeight * k; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        const std::uint8_t* src = fb.data() + (y / k) * kWidth;
        for (int x = 0; x < kWidth * k; ++x) row[x] = colour[src[x / k]];
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(window_);
  }

  SDL_Window* window_ = nullptr;
  int scale_ = 1;
};

}  // namespace

// Standard error sent to /dev/null for the lifetime of this object.
class StderrDropped {
 public:
  StderrDropped() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~StderrDropped() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StderrDropped(const StderrDropped&) = delete;
  StderrDropped& operator=(const StderrDropped&) = delete;

 private:
  int saved_;
};

std::unique_ptr<Presenter> make_window(std::string& error) {
  // Without a display to talk to, SDL would fall back to a console or offscreen driver.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
#ifdef __linux__
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "--screen=window: no display to open a window on (DISPLAY is not set)";
    return nullptr;
  }
#endif
  // The program handles Ctrl-C itself; SDL must not turn it into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The video drivers SDL tries may complain on standard error themselves (the Wayland
  // library: "XDG_RUNTIME_DIR is invalid or not set"), even when SDL then goes on or
  // this function says why there is no window. Their words are shown only with
  // QVDSP_DEBUG_SDL set (non-empty), for finding out why no display opens.
  int init = 0;
  if (!set("QVDSP_DEBUG_SDL")) {
    const StderrDropped dropped;
    init = SDL_InitSubSystem(SDL_INIT_VIDEO);
  } else {
    init = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    error = std::string("--screen=window: no display can be opened (") + SDL_GetError() + ")";
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!real_driver(driver)) {
    error = std::string("--screen=window: no display can be opened (only the '") +
            (driver ? driver : "none") + "' video driver)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<WindowPresenter>();
}

}  // namespace screen::presenters

#else  // no SDL2

namespace screen::presenters {

std::unique_ptr<Presenter> make_window(std::string& error) {
  error = "--screen=window is not available: this build has no SDL2 (install libsdl2-dev and rebuild)";
  return nullptr;
}

}  // namespace screen::presenters

#endif
