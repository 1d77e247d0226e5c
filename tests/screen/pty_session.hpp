// A program run on a pseudo-terminal, for the presenter tests: what it writes is
// collected, attribute queries can be answered as a terminal would, keys typed, and
// the terminal modes read back afterwards.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace screen_test {

inline long long monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class PtySession {
 public:
  struct Options {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // NAME=value, added to (or replacing in) the environment
    std::vector<std::string> unset;  // names removed from the environment
    int cols = 80, rows = 30, width_px = 0, height_px = 0;
    // Sent once for every primary device attributes query ("ESC [ c"); empty: silent.
    std::string attributes_reply;
    bool answer_status = true;  // answer "ESC [ 5 n" with "ESC [ 0 n" when replying at all
  };

  explicit PtySession(const Options& o) : opt_(o) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(o.cols);
    ws.ws_row = static_cast<unsigned short>(o.rows);
    ws.ws_xpixel = static_cast<unsigned short>(o.width_px);
    ws.ws_ypixel = static_cast<unsigned short>(o.height_px);
    char name[128];
    pid_ = forkpty(&master_, name, nullptr, &ws);
    if (pid_ == 0) {
      for (const auto& n : o.unset) unsetenv(n.c_str());
      for (const auto& e : o.env) {
        const auto eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> args;
      for (const auto& a : o.argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    slave_name_ = name;
    // The parent's own look at the terminal's modes, as a later reader would see them.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ >= 0) tcgetattr(slave_, &initial_);
  }

  ~PtySession() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // Reads what the program writes until `text` has appeared (after `from`), answering
  // queries on the way. False on time-out or when the program has closed the terminal.
  bool wait_for(const std::string& text, int timeout_ms = 5000, std::size_t from = 0) {
    const long long end = monotonic_ms() + timeout_ms;
    while (output_.find(text, from) == std::string::npos) {
      const long long left = end - monotonic_ms();
      if (left <= 0 || pump(static_cast<int>(left)) < 0) return output_.find(text, from) != std::string::npos;
    }
    return true;
  }

  void type(const std::string& keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
      const ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  // Waits for the program to end; its exit status, 128 + signal, or -1 on time-out.
  int wait_exit(int timeout_ms = 5000) {
    const long long end = monotonic_ms() + timeout_ms;
    for (;;) {
      int status = 0;
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        while (pump(50) > 0) {  // what it wrote last
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (monotonic_ms() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        exited_ = true;
        return -1;
      }
      pump(20);
    }
  }

  const std::string& output() const { return output_; }
  const termios& initial_modes() const { return initial_; }
  bool modes_now(termios& t) const { return slave_ >= 0 && tcgetattr(slave_, &t) == 0; }
  int queries_answered() const { return answered_; }

 private:
  // One read from the terminal, waiting up to timeout_ms: 1 when something was read,
  // 0 when nothing came, -1 once the terminal is closed.
  int pump(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeout_ms);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    char buf[65536];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return -1;
    output_.append(buf, static_cast<std::size_t>(n));
    answer_queries();
    return 1;
  }

  void answer_queries() {
    if (opt_.attributes_reply.empty()) return;
    for (;;) {
      const auto q = output_.find("\033[c", scanned_);
      const auto s = output_.find("\033[5n", scanned_);
      if (q == std::string::npos && s == std::string::npos) break;
      if (q < s) {
        type(opt_.attributes_reply);
        ++answered_;
        scanned_ = q + 3;
      } else {
        if (opt_.answer_status) type("\033[0n");
        scanned_ = s + 4;
      }
    }
  }

  Options opt_;
  pid_t pid_ = -1;
  int master_ = -1, slave_ = -1;
  bool exited_ = false;
  std::string slave_name_;
  termios initial_{};
  std::string output_;
  std::size_t scanned_ = 0;
  int answered_ = 0;
};

// The modes a program must give back: the local, input, output and control flags and
// the control characters.
inline bool same_modes(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace screen_test
