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

// What give_back needs, kept in plain static storage so that a signal handler can use it.
struct Guard {
  volatile std::sig_atomic_t active = 0;
  int in_fd = -1, out_fd = -1;
  bool has_modes = false;
  termios modes{};
  char leave[128] = {};
  std::size_t leave_len = 0;
};
Guard guard;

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

bool probe_sixel(int in_fd, int out_fd, int timeout_ms) {
  termios saved;
  if (tcgetattr(in_fd, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  take_over(in_fd, out_fd, "");
  tcsetattr(in_fd, TCSANOW, &raw);

  // The device status request after the attributes request is answered by every
  // terminal that answers at all, and in order: once its reply is in, the attributes
  // reply (if any) is in too, and nothing more is on its way.
  static const char query[] = "\033[c\033[5n";
  bool sixel = false, have_attributes = false, have_status = false;
  if (write_all(out_fd, query, sizeof query - 1)) {
    std::string got;
    const long long start = now_ms();
    long long deadline = start + timeout_ms;
    bool extended = false;
    while (!have_status) {
      long long left = deadline - now_ms();
      if (left <= 0) {
        // A reply under way is read to its end, within a short grace.
        if (!got.empty() && !extended) {
          extended = true;
          deadline += std::max(100, timeout_ms / 2);
          continue;
        }
        break;
      }
      pollfd p{in_fd, POLLIN, 0};
      const int r = ::poll(&p, 1, static_cast<int>(left));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(in_fd, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      got.append(buf, static_cast<std::size_t>(n));
      // Scan for the two replies; bytes of anything else are dropped.
      std::size_t pos = 0;
      while (pos < got.size()) {
        const std::size_t esc = got.find('\033', pos);
        if (esc == std::string::npos) {
          pos = got.size();
          break;
        }
        std::size_t used = 0;
        const std::string_view rest = std::string_view(got).substr(esc);
        const Reply a = parse_device_attributes(rest, used);
        if (a == Reply::sixel || a == Reply::no_sixel) {
          have_attributes = true;
          sixel = sixel || a == Reply::sixel;
          pos = esc + used;
          continue;
        }
        const Status s = parse_status(rest, used);
        if (s == Status::report) {
          have_status = true;
          pos = esc + used;
          continue;
        }
        if (a == Reply::incomplete || s == Status::incomplete) {
          pos = esc;  // wait for the rest of it
          break;
        }
        pos = esc + 1;
      }
      got.erase(0, pos);
      // A terminal that answers the attributes but not the status request.
      if (have_attributes && !have_status && !extended) {
        extended = true;
        deadline = std::min(deadline, now_ms() + 100);
      }
    }
  }
  // Whatever is still pending (a reply that came in pieces, or late) goes.
  if (!have_status) tcflush(in_fd, TCIFLUSH);
  give_back();
  tcsetattr(in_fd, TCSANOW, &saved);
  return sixel;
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

void take_over(int in_fd, int out_fd, std::string_view leave_sequence) {
  give_back();
  guard.in_fd = in_fd;
  guard.out_fd = out_fd;
  guard.leave_len = std::min(leave_sequence.size(), sizeof guard.leave);
  std::memcpy(guard.leave, leave_sequence.data(), guard.leave_len);
  guard.has_modes = tcgetattr(in_fd, &guard.modes) == 0;
  guard.active = 1;
  if (guard.has_modes) {
    termios quiet = guard.modes;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // typed keys must not smear the picture
    tcsetattr(in_fd, TCSANOW, &quiet);
  }
}

void give_back() {
  if (!guard.active) return;
  guard.active = 0;
  if (guard.leave_len > 0) write_all(guard.out_fd, guard.leave, guard.leave_len);
  if (guard.has_modes) tcsetattr(guard.in_fd, TCSANOW, &guard.modes);
}

}  // namespace screen::terminal
