// make_presenter: from a --screen= value to the presenter that shows the plot screen.
#include "screen/presenter.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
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

// What the last question to the terminal read that was not its answer.
terminal::Leftover probe_leftover;

bool probe(int timeout_ms) {
  return terminal::probe_sixel(STDIN_FILENO, STDOUT_FILENO, timeout_ms, &probe_leftover);
}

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
         probe(kProbeTimeoutMs);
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

extern "C" void on_fatal_signal(int sig) {
  remove_partial_png();
  terminal::give_back();
  if (sig != SIGHUP && sig != SIGPIPE) {
    static const char nl = '\n';  // the shell's prompt on a line of its own
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, &nl, 1);
  }
  _exit(128 + sig);
}

extern "C" void on_continue(int) {
  const int saved_errno = errno;
  terminal::resume();
  errno = saved_errno;
}

extern "C" void on_stop(int) {
  const int saved_errno = errno;
  // During the terminal check the stop waits for its end (a moment), so that the
  // terminal's answer is not left to the shell.
  if (terminal::defer_stop()) {
    errno = saved_errno;
    return;
  }
  terminal::suspend();
  // Stop as the default action does; SIGCONT's handler takes the terminal again.
  struct sigaction dfl {}, ours {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // An orphaned process group is not stopped at all: the terminal is taken again now.
  if (terminal::suspended()) terminal::resume();
  errno = saved_errno;
}

void handle(int sig, void (*handler)(int), const sigset_t& mask) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_mask = mask;
  sa.sa_flags = SA_RESTART;  // a read of the keyboard goes on after Ctrl-Z and fg
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void handle_terminal_signals() {
  const int fatal[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
  sigset_t mask;  // a handler giving the terminal back is not interrupted by another
  sigemptyset(&mask);
  for (int sig : fatal) sigaddset(&mask, sig);
  for (int sig : fatal) handle(sig, on_fatal_signal, mask);
  sigset_t none;
  sigemptyset(&none);
  handle(SIGTSTP, on_stop, none);
  handle(SIGCONT, on_continue, none);
}

TerminalInput::TerminalInput(std::istream& in)
    : TerminalInput(in, std::move(probe_leftover.typed), probe_leftover.late_reply) {
  probe_leftover = terminal::Leftover{};
}

TerminalInput::TerminalInput(std::istream& in, std::string typed, bool late_reply)
    : in_(in), source_(in.rdbuf()), typed_(std::move(typed)), late_reply_(late_reply) {
  in_.rdbuf(this);
}

TerminalInput::~TerminalInput() { in_.rdbuf(source_); }

TerminalInput::int_type TerminalInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  line_.clear();
  if (!typed_.empty()) {
    line_.swap(typed_);
  } else {
    // One line at a time, so that a late reply is seen whole with the answer it came in;
    // a very long line in pieces, so that memory stays bounded however long it is.
    constexpr std::size_t kPiece = 1 << 16;
    while (line_.size() < kPiece) {
      const int_type c = source_->sbumpc();
      if (traits_type::eq_int_type(c, traits_type::eof())) break;
      line_ += traits_type::to_char_type(c);
      if (c == '\n') break;
    }
    if (late_reply_) line_ = terminal::drop_replies(line_, late_reply_);
  }
  if (line_.empty()) return traits_type::eof();
  setg(line_.data(), line_.data(), line_.data() + line_.size());
  return traits_type::to_int_type(*gptr());
}

std::streamsize TerminalInput::showmanyc() {
  if (!typed_.empty()) return static_cast<std::streamsize>(typed_.size());
  return source_->in_avail();
}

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
    if (!probe(kProbeTimeoutMs)) {
      error = "--screen=sixel: the terminal does not report sixel graphics (try --screen=text)";
      return nullptr;
    }
    return presenters::make_sixel();
  }
  error = "unknown screen mode '" + mode + "' (choose auto, window, sixel, text, png, png:DIR or none)";
  return nullptr;
}

}  // namespace screen
