// make_presenter: from a --screen= value to the presenter that shows the plot screen.
#include "screen/presenter.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "screen/png.hpp"
#include "screen/presenters/presenters.hpp"
#include "screen/presenters/terminal.hpp"

namespace screen {

namespace {

// How long the terminal has to say what it can do.
constexpr int kProbeTimeoutMs = 500;

std::unique_ptr<Presenter> png_in(const std::string& dir, std::string& error) {
  if (!png_available()) {
    error = "--screen=png is not available: this build has no PNG support (libpng was not found)";
    return nullptr;
  }
  if (!dir.empty()) {
    // A missing directory is made, as the user evidently wants the files there.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::error_code ignored;
    if (!std::filesystem::is_directory(dir, ignored)) {
      error = "--screen=png:" + dir + ": cannot make the directory" + (ec ? " (" + ec.message() + ")" : "");
      return nullptr;
    }
  }
  return presenters::make_png(dir);
}

bool on_terminal(int fd) { return ::isatty(fd) == 1; }

// A terminal that takes escape sequences (TERM names one, and not "dumb").
bool capable_terminal() {
  const char* term = std::getenv("TERM");
  return term && *term && std::strcmp(term, "dumb") != 0;
}

bool terminal_has_sixel() {
  return on_terminal(STDIN_FILENO) && on_terminal(STDOUT_FILENO) &&
         terminal::probe_sixel(STDIN_FILENO, STDOUT_FILENO, kProbeTimeoutMs);
}

std::unique_ptr<Presenter> choose_automatically() {
  std::string ignored;
  if (auto window = presenters::make_window(ignored)) return window;
  if (on_terminal(STDOUT_FILENO) && capable_terminal()) {
    // Inside tmux the multiplexer itself answers, with the 4 only when it can show
    // sixel graphics. GNU screen never can (STY names its session): no need to ask.
    const char* sty = std::getenv("STY");
    if (!(sty && *sty) && terminal_has_sixel()) return presenters::make_sixel();
    return presenters::make_text();
  }
  return presenters::make_none();
}

}  // namespace

std::unique_ptr<Presenter> make_presenter(const std::string& mode, std::string& error) {
  error.clear();
#ifdef __EMSCRIPTEN__
  // In the browser the page's canvas is the one screen there is.
  if (mode == "auto" || mode == "web") return presenters::make_web();
#endif
  if (mode == "auto") return choose_automatically();
  if (mode == "none") return presenters::make_none();
  if (mode == "png") return png_in("", error);
  if (mode.rfind("png:", 0) == 0) return png_in(mode.substr(4), error);
  if (mode == "window") return presenters::make_window(error);
  if (mode == "text") return presenters::make_text();
  if (mode == "sixel") {
    if (!on_terminal(STDIN_FILENO) || !on_terminal(STDOUT_FILENO)) {
      error = "--screen=sixel needs a terminal on standard input and output";
      return nullptr;
    }
    if (!terminal::probe_sixel(STDIN_FILENO, STDOUT_FILENO, kProbeTimeoutMs)) {
      error = "--screen=sixel: the terminal does not report sixel graphics (try --screen=text)";
      return nullptr;
    }
    return presenters::make_sixel();
  }
  error = "unknown screen mode '" + mode + "' (choose auto, window, sixel, text, png, png:DIR or none)";
  return nullptr;
}

}  // namespace screen
