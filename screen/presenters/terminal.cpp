// Terminal queries and the take-over/give-back of the terminal modes.
#include "screen/presenters/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace screen::terminal {

namespace {

bool write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// What give_back, suspend and resume need, kept in plain static storage so that a signal
// handler can use it.
struct Guard {
  volatile std::sig_atomic_t taken = 0;      // the terminal is ours
  volatile std::sig_atomic_t suspended = 0;  // given back for a stop, to be taken again
  int in_fd = -1, out_fd = -1;
  bool has_modes = false;
  termios saved{};  // the modes to give back
  termios ours{};   // the modes while the terminal is ours
  char leave[128] = {};
  std::size_t leave_len = 0;
  const char* screen = nullptr;  // what draws the current screen again (shown's bytes)
  std::size_t screen_len = 0;
  volatile std::sig_atomic_t continues = 0;  // times resume was called (SIGCONT)
  volatile std::sig_atomic_t probing = 0;    // probe_sixel is waiting for the answers
  volatile std::sig_atomic_t stop_asked = 0;  // Ctrl-Z came meanwhile: stop after it
};
Guard guard;
std::string shown;

// The signals whose handlers use the guard are held back while it changes, so that a
// handler never sees it half made. While a screen is written only the stop and continue
// signals are held: a fatal one still ends the program at once (its handler's leave
// sequence also ends the picture).
class SignalsHeld {
 public:
  explicit SignalsHeld(bool fatal_too = true) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTSTP, SIGCONT}) sigaddset(&set, sig);
    if (fatal_too)
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// The terminal's modes and screen as they were, the guard kept (for suspend) or not.
void leave_now() {
  if (guard.leave_len > 0) write_all(guard.out_fd, guard.leave, guard.leave_len);
  if (guard.has_modes) tcsetattr(guard.in_fd, TCSANOW, &guard.saved);
}

// A device status report, "ESC [ digits n", at the start of bytes?
enum class Status { incomplete, other, report };

Status parse_status(std::string_view bytes, std::size_t& consumed) {
  if (bytes.size() < 2) return Status::incomplete;
  if (bytes[0] != '\033' || bytes[1] != '[') return Status::other;
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
  if (i == bytes.size()) return Status::incomplete;
  if (bytes[i] != 'n' || i == 2) return Status::other;
  consumed = i + 1;
  return Status::report;
}

}  // namespace

Reply parse_device_attributes(std::string_view bytes, std::size_t& consumed) {
  const std::string_view intro = "\033[?";
  const std::size_t k = std::min(bytes.size(), intro.size());
  if (bytes.substr(0, k) != intro.substr(0, k)) return Reply::not_attributes;
  if (bytes.size() <= intro.size()) return Reply::incomplete;
  std::size_t i = intro.size();
  bool first = true, sixel = false;
  for (;;) {
    // One parameter: at least one digit. The first one is the device class.
    long value = 0;
    const std::size_t start = i;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
      value = std::min(value * 10 + (bytes[i] - '0'), 100000L);
      ++i;
    }
    if (i == bytes.size()) return Reply::incomplete;
    if (i == start) return Reply::not_attributes;
    if (!first && value == 4) sixel = true;
    first = false;
    if (bytes[i] == ';') {
      ++i;
      if (i == bytes.size()) return Reply::incomplete;
      continue;
    }
    if (bytes[i] != 'c') return Reply::not_attributes;
    consumed = i + 1;
    return sixel ? Reply::sixel : Reply::no_sixel;
  }
}

namespace {

// What the terminal sent back, or the user typed, at the start of bytes.
enum class Found { typed, incomplete, no_sixel, sixel, status };

Found found_at(std::string_view bytes, std::size_t& consumed) {
  consumed = 1;
  if (bytes.empty() || bytes[0] != '\033') return Found::typed;
  std::size_t used = 0;
  const Reply a = parse_device_attributes(bytes, used);
  if (a == Reply::sixel || a == Reply::no_sixel) {
    consumed = used;
    return a == Reply::sixel ? Found::sixel : Found::no_sixel;
  }
  const Status st = parse_status(bytes, used);
  if (st == Status::report) {
    consumed = used;
    return Found::status;
  }
  if (a == Reply::incomplete || st == Status::incomplete) return Found::incomplete;
  return Found::typed;
}

// A key typed while the terminal was asked, added to what the dialogue will read. The
// terminal was not editing lines then: its erase and kill characters are applied here,
// as the terminal would have.
void keep_typed(std::string& typed, char c, const termios& modes) {
  const auto u = static_cast<cc_t>(c);
  if ((modes.c_lflag & ICANON) && u != _POSIX_VDISABLE) {
    if (u == modes.c_cc[VERASE]) {
      // One character back within the line (a UTF-8 character with its continuation bytes).
      while (!typed.empty() && (static_cast<unsigned char>(typed.back()) & 0xC0) == 0x80) typed.pop_back();
      if (!typed.empty() && typed.back() != '\n') typed.pop_back();
      return;
    }
    if (u == modes.c_cc[VKILL]) {
      while (!typed.empty() && typed.back() != '\n') typed.pop_back();
      return;
    }
  }
  typed += c;
}

}  // namespace

bool probe_sixel(int in_fd, int out_fd, int timeout_ms, Leftover* leftover) {
  Leftover unused;
  Leftover& left = leftover ? *leftover : unused;
  left = Leftover{};
  termios modes;
  if (tcgetattr(in_fd, &modes) != 0) return false;
  take_over(in_fd, out_fd, "", true);
  guard.stop_asked = 0;
  guard.probing = 1;

  // The device status request after the attributes request is answered by every
  // terminal that answers at all, and in order: once its reply is in, the attributes
  // reply (if any) is in too, and nothing more is on its way. Everything else read
  // meanwhile was typed by the user and is kept for the dialogue.
  static const char query[] = "\033[c\033[5n";
  bool sixel = false, have_attributes = false;
  int queries = 0, statuses = 0;
  if (write_all(out_fd, query, sizeof query - 1)) {
    queries = 1;
    std::string got;  // read but not yet sorted: the start of a reply, perhaps
    long long deadline = now_ms() + timeout_ms;
    bool extended = false;
    std::sig_atomic_t continues = guard.continues;
    while (statuses < queries) {
      if (guard.continues != continues) {
        // Stopped (SIGSTOP, which cannot wait as Ctrl-Z does) and continued: the time
        // stopped does not count, and the question is asked again with the modes taken
        // again (resume), since its answer may have come while the terminal was the
        // shell's, and been read there. The answers to both are waited for.
        continues = guard.continues;
        if (write_all(out_fd, query, sizeof query - 1)) ++queries;
        deadline = now_ms() + timeout_ms;
        extended = false;
      }
      long long left_ms = deadline - now_ms();
      if (left_ms <= 0) {
        // A reply under way is read to its end, within a short grace.
        if (!got.empty() && !extended) {
          extended = true;
          deadline += std::max(100, timeout_ms / 2);
          continue;
        }
        break;
      }
      pollfd p{in_fd, POLLIN, 0};
      const int r = ::poll(&p, 1, static_cast<int>(left_ms));
      if (r <= 0) continue;  // time-out, or a signal (Ctrl-Z and back)
      char buf[256];
      const ssize_t n = ::read(in_fd, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        break;
      }
      got.append(buf, static_cast<std::size_t>(n));
      std::size_t pos = 0;
      while (pos < got.size()) {
        std::size_t used = 0;
        const Found f = found_at(std::string_view(got).substr(pos), used);
        if (f == Found::incomplete) break;  // wait for the rest of it
        if (f == Found::typed) keep_typed(left.typed, got[pos], modes);
        if (f == Found::sixel || f == Found::no_sixel) have_attributes = true;
        if (f == Found::sixel) sixel = true;
        if (f == Found::status) ++statuses;
        pos += used;
      }
      got.erase(0, pos);
      // A terminal that answers the attributes but not the status request: a short grace.
      if (have_attributes && statuses == 0 && !extended) {
        extended = true;
        deadline = std::min(deadline, now_ms() + 100);
      }
    }
    // What is left is the start of a reply cut off by the time-out: it goes.
  }
  left.late_reply = statuses < queries;
  guard.probing = 0;
  give_back();
  // Ctrl-Z while the answers were awaited: the program stops now, with the terminal
  // given back and nothing of the answers left for the shell to read or echo.
  if (guard.stop_asked) {
    guard.stop_asked = 0;
    raise(SIGTSTP);
  }
  return sixel;
}

std::string drop_replies(std::string_view line, bool& expecting) {
  std::string kept;
  for (std::size_t pos = 0; pos < line.size();) {
    std::size_t used = 1;
    const Found f = expecting ? found_at(line.substr(pos), used) : Found::typed;
    if (f == Found::typed || f == Found::incomplete) {
      kept += line[pos];
      used = 1;
    }
    if (f == Found::status) expecting = false;  // the last of the replies
    pos += used;
  }
  return kept;
}

bool size_of(int fd, Size& size) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  size.cols = ws.ws_col;
  size.rows = ws.ws_row;
  size.width_px = ws.ws_xpixel;
  size.height_px = ws.ws_ypixel;
  return true;
}

int terminfo_colours(std::string_view term) {
  if (term.empty() || term.size() > 128 || term[0] == '.') return -1;
  for (char c : term)
    if (c == '/' || static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 127) return -1;

  std::vector<std::string> dirs;
  if (const char* d = std::getenv("TERMINFO"); d && *d) dirs.emplace_back(d);
  if (const char* h = std::getenv("HOME"); h && *h) dirs.push_back(std::string(h) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS"); list) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view d = rest.substr(0, colon);
      if (!d.empty()) dirs.emplace_back(d);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.emplace_back(d);

  const std::string name(term);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const auto& dir : dirs) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      std::FILE* f = std::fopen((dir + "/" + sub + "/" + name).c_str(), "rb");
      if (!f) continue;
      unsigned char buf[4096];
      const std::size_t n = std::fread(buf, 1, sizeof buf, f);
      std::fclose(f);
      // Header: magic, then the sizes of the names, booleans, numbers, strings and string
      // table, all 16-bit little-endian. Numbers are 16-bit (magic 0432) or 32-bit (01036).
      if (n < 12) return -1;
      const auto u16 = [&](std::size_t at) { return static_cast<unsigned>(buf[at] | buf[at + 1] << 8); };
      const unsigned magic = u16(0);
      if (magic != 0432 && magic != 01036) return -1;
      const std::size_t width = magic == 0432 ? 2 : 4;
      const std::size_t names = u16(2), bools = u16(4), nums = u16(6);
      constexpr std::size_t kMaxColors = 13;  // the index of max_colors among the numbers
      if (nums <= kMaxColors) return -1;
      std::size_t at = 12 + names + bools;
      at += at % 2;  // the numbers start on an even byte
      at += kMaxColors * width;
      if (at + width > n) return -1;
      long value = width == 2 ? static_cast<std::int16_t>(u16(at))
                              : static_cast<std::int32_t>(u16(at) | u16(at + 2) << 16);
      return value < 0 ? -1 : static_cast<int>(std::min(value, 1L << 24));
    }
  }
  return -1;
}

Colours colours_of(const char* colorterm, const char* term) {
  if (colorterm) {
    const std::string_view c = colorterm;
    if (c == "truecolor" || c == "24bit") return Colours::direct;
  }
  if (!term || !*term) return Colours::ansi16;
  const int n = terminfo_colours(term);
  if (n >= 256) return Colours::indexed256;
  if (n < 0 && std::string_view(term).ends_with("256color")) return Colours::indexed256;
  return Colours::ansi16;
}

void take_over(int in_fd, int out_fd, std::string_view leave_sequence, bool keys) {
  const SignalsHeld held;
  give_back();
  guard.in_fd = in_fd;
  guard.out_fd = out_fd;
  guard.leave_len = std::min(leave_sequence.size(), sizeof guard.leave);
  std::memcpy(guard.leave, leave_sequence.data(), guard.leave_len);
  guard.screen = nullptr;
  guard.screen_len = 0;
  guard.has_modes = tcgetattr(in_fd, &guard.saved) == 0;
  guard.ours = guard.saved;
  guard.ours.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // typed keys must not smear the picture
  if (keys) {
    guard.ours.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    guard.ours.c_cc[VMIN] = 0;
    guard.ours.c_cc[VTIME] = 0;
  }
  guard.suspended = 0;
  guard.taken = 1;
  if (guard.has_modes) tcsetattr(in_fd, TCSANOW, &guard.ours);
}

void show(std::string screen) {
  const SignalsHeld held(false);
  {
    const SignalsHeld all;
    shown = std::move(screen);
    guard.screen = shown.data();
    guard.screen_len = shown.size();
  }
  if (guard.taken && !guard.suspended) write_all(guard.out_fd, guard.screen, guard.screen_len);
}

void give_back() {
  const SignalsHeld held;
  if (!guard.taken) return;
  guard.taken = 0;
  if (!guard.suspended) leave_now();
  guard.suspended = 0;
  guard.screen_len = 0;
}

void suspend() {
  const SignalsHeld held;
  if (!guard.taken || guard.suspended) return;
  leave_now();
  guard.suspended = 1;
}

bool suspended() { return guard.taken && guard.suspended; }

bool defer_stop() {
  if (!guard.probing) return false;
  guard.stop_asked = 1;
  return true;
}

void resume() {
  const SignalsHeld held;
  guard.continues = guard.continues + 1;
  if (!guard.taken) return;
  // Continued in the background (bg): changing the modes or drawing would stop the
  // program again; it is done when the program is brought to the foreground.
  const pid_t foreground = tcgetpgrp(guard.in_fd);
  if (foreground != -1 && foreground != getpgrp()) return;
  if (guard.has_modes) tcsetattr(guard.in_fd, TCSANOW, &guard.ours);
  if (guard.screen_len > 0) write_all(guard.out_fd, guard.screen, guard.screen_len);
  guard.suspended = 0;
}

}  // namespace screen::terminal
