// A program run on a pseudo-terminal, for the presenter tests: what it writes is
// collected, attribute queries can be answered as a terminal would (at once or late),
// keys typed, signals sent, and the terminal modes read back afterwards. With
// job_control the program runs as a shell's job: in a foreground process group of its
// own under a waiting parent, so that Ctrl-Z really stops it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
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
    int reply_after_ms = 0;     // the answers are sent this long after their query
    bool job_control = false;
  };

  explicit PtySession(const Options& o) : opt_(o) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(o.cols);
    ws.ws_row = static_cast<unsigned short>(o.rows);
    ws.ws_xpixel = static_cast<unsigned short>(o.width_px);
    ws.ws_ypixel = static_cast<unsigned short>(o.height_px);
    // The modes a new terminal has, taken from a scratch one and given to this one, so
    // that what the program must give back is known before it starts.
    int scratch_master = -1, scratch_slave = -1;
    bool known = false;
    if (openpty(&scratch_master, &scratch_slave, nullptr, nullptr, nullptr) == 0) {
      known = tcgetattr(scratch_slave, &initial_) == 0;
      ::close(scratch_master);
      ::close(scratch_slave);
    }
    char name[128];
    int job_pipe[2] = {-1, -1};
    if (o.job_control && pipe2(job_pipe, O_CLOEXEC) != 0) return;
    pid_ = forkpty(&master_, name, known ? &initial_ : nullptr, &ws);
    if (pid_ == 0) {
      for (const auto& n : o.unset) unsetenv(n.c_str());
      for (const auto& e : o.env) {
        const auto eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      std::vector<char*> args;
      for (const auto& a : o.argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      if (o.job_control) run_as_job(args, job_pipe[1]);
      execv(args[0], args.data());
      _exit(127);
    }
    job_ = pid_;
    if (o.job_control) {
      ::close(job_pipe[1]);
      pid_t job = -1;
      if (pid_ < 0 || ::read(job_pipe[0], &job, sizeof job) != static_cast<ssize_t>(sizeof job)) job = -1;
      job_ = job;
      ::close(job_pipe[0]);
    }
    slave_name_ = name;
    // The parent's own look at the terminal's modes, as a later reader would see them.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
  }

  ~PtySession() {
    if (pid_ > 0 && !exited_) {
      if (job_ > 0 && job_ != pid_) kill(job_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0 && job_ > 0 && master_ >= 0; }

  // Sends sig to the program itself.
  void signal(int sig) { kill(job_, sig); }

  // Gives the terminal a new size, as a window resized by hand: the program's process
  // group gets SIGWINCH.
  void resize(int cols, int rows, int width_px = 0, int height_px = 0) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = static_cast<unsigned short>(width_px);
    ws.ws_ypixel = static_cast<unsigned short>(height_px);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  // Throws away what the terminal holds unread, as a shell would read it while the
  // program is stopped.
  void discard_input() { tcflush(slave_, TCIFLUSH); }

  // With job_control: waits until the program is stopped (as after Ctrl-Z), reading
  // what it writes meanwhile.
  bool wait_stopped(int timeout_ms = 5000) {
    const long long end = monotonic_ms() + timeout_ms;
    while (monotonic_ms() < end) {
      std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
      std::string line;
      std::getline(stat, line);
      const auto paren = line.rfind(')');
      if (paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'T') {
        while (pump(50) > 0) {
        }
        return true;
      }
      pump(20);
    }
    return false;
  }

  // The answers to queries sent so far.
  int replies_sent() const { return sent_; }

  // Waits (reading what the program writes) for timeout_ms.
  void pause(int timeout_ms) {
    const long long end = monotonic_ms() + timeout_ms;
    for (long long left = timeout_ms; left > 0; left = end - monotonic_ms())
      if (pump(static_cast<int>(left)) < 0) return;
  }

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
        if (job_ > 0 && job_ != pid_) kill(job_, SIGKILL);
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
    send_due();
    if (!due_.empty()) timeout_ms = static_cast<int>(std::max(0LL, std::min<long long>(timeout_ms, due_.front().first - monotonic_ms())));
    pollfd p{master_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeout_ms);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) {
      send_due();
      return 0;
    }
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
      const long long at = monotonic_ms() + opt_.reply_after_ms;
      if (q < s) {
        due_.emplace_back(at, opt_.attributes_reply);
        ++answered_;
        scanned_ = q + 3;
      } else {
        if (opt_.answer_status) due_.emplace_back(at, "\033[0n");
        scanned_ = s + 4;
      }
    }
    send_due();
  }

  void send_due() {
    while (!due_.empty() && due_.front().first <= monotonic_ms()) {
      type(due_.front().second);
      ++sent_;
      due_.erase(due_.begin());
    }
  }

  // In the child, as a shell starts a job: the program in a process group of its own,
  // given the terminal, and this process waiting for it to end (not for it to stop).
  [[noreturn]] static void run_as_job(std::vector<char*>& args, int report_fd) {
    int go[2];
    if (pipe(go) != 0) _exit(127);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      char c;
      ::close(go[1]);
      if (::read(go[0], &c, 1) != 1) _exit(127);  // until it has the terminal
      execv(args[0], args.data());
      _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    [[maybe_unused]] ssize_t n = ::write(go[1], "g", 1);
    n = ::write(report_fd, &job, sizeof job);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  Options opt_;
  pid_t pid_ = -1, job_ = -1;  // the child, and the program (the same without job control)
  int master_ = -1, slave_ = -1;
  bool exited_ = false;
  std::string slave_name_;
  termios initial_{};
  std::string output_;
  std::size_t scanned_ = 0;
  int answered_ = 0, sent_ = 0;
  std::vector<std::pair<long long, std::string>> due_;  // answers and when to send them
};

// The modes a program must give back: the local, input, output and control flags and
// the control characters.
inline bool same_modes(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace screen_test
