// The presenters on a real X display (Xvfb): the SDL window, its ENTER in the window
// and on standard input, the automatic choice of it, and sixel in a real sixel
// terminal (xterm as a VT340). Skipped when Xvfb, xdotool or ImageMagick are missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef QVDSP_TEST_HAVE_X11
#include <X11/Xlib.h>
#endif

#include "screen/pty_session.hpp"
#include "screen/test_support.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using screen_test::PtySession;

const std::string kDriver = QVDSP_SCREEN_DRIVER;
// SDL's video and D-Bus back ends keep a few allocations to the end of the process,
// which LeakSanitizer reports in the sanitizer build; the window's own code is
// checked by AddressSanitizer all the same.
const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

bool have_tool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command, returning what it printed (trailing newline removed).
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// One Xvfb for the whole suite, on a display number nobody uses.
class Display : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!have_tool("Xvfb") || !have_tool("xdotool") || !have_tool("import")) {
      missing_ = "Xvfb, xdotool or import (Debian xvfb, xdotool, imagemagick) not installed";
      return;
    }
    for (int n = 91; n < 160; ++n) {
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      if (fs::exists(sock) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      xvfb_ = spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
      // Another test process may have taken the same number a moment earlier: the
      // display is ours only if our server holds its lock.
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      bool ours = false;
      for (int i = 0; i < 100 && !ours && waitpid(xvfb_, nullptr, WNOHANG) == 0; ++i) {
        usleep(50000);
        std::ifstream in(lock);
        long holder = 0;
        ours = fs::exists(sock) && (in >> holder) && holder == xvfb_;
      }
      if (ours) {
        display_ = ":" + std::to_string(n);
        return;
      }
      if (waitpid(xvfb_, nullptr, WNOHANG) == 0) stop(xvfb_);
      xvfb_ = -1;
    }
    missing_ = "could not start Xvfb";
  }
  static void TearDownTestSuite() { stop(xvfb_); }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << missing_;
  }

  static std::string x(const std::string& command) { return run("export DISPLAY=" + display_ + "; " + command); }

  // The id of the first visible window whose name matches, waiting up to 5 s. xdotool
  // gives up at once when it cannot reach the server (a fresh Xvfb on a busy machine may
  // not accept clients yet), so it is asked again until the time is up.
  static std::string find_window(const std::string& how) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string id;
    while (id.empty() && std::chrono::steady_clock::now() < end) {
      id = x("timeout 5 xdotool search --sync --onlyvisible " + how + " 2>/dev/null | head -1");
      if (id.empty()) usleep(100000);
    }
    return id;
  }

  static bool screenshot(const std::string& window, const std::string& path) {
    return std::system(("DISPLAY=" + display_ + " import -window " + window + " " + path + " 2>/dev/null").c_str()) == 0;
  }

  static inline std::string missing_, display_;
  static inline pid_t xvfb_ = -1;
};

#ifdef QVDSP_TEST_HAVE_PNG

// The window shows the framebuffer scaled by a whole factor (2 on a 1280x1024 display),
// pixel for pixel; the Enter key in it closes it, and so does a line on standard input.
TEST_F(Display, WindowShowsTheScreenScaledAndEnterReturns) {
  PtySession::Options o;
  o.argv = {kDriver, "window", "2"};
  o.env = {"DISPLAY=" + display_, kNoLeakCheck};
  o.unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  PtySession t(o);
  ASSERT_TRUE(t.wait_for("presenter: ")) << t.output();
  if (t.output().find("not available") != std::string::npos) GTEST_SKIP() << "built without SDL2";
  ASSERT_TRUE(t.wait_for("presenter: window")) << t.output();
  const std::string id = find_window("--name screen_present_driver");
  ASSERT_FALSE(id.empty()) << "no window appeared";

  screen::Framebuffer fb;
  screen_test::draw_scene(fb);
  const auto& pal = screen::vga_palette();
  const screen_test::TempDir dir("window");
  const std::string shot = (dir.path / "shot.png").string();
  int wrong = -1, scale = 0;
  for (int attempt = 0; attempt < 40 && wrong != 0; ++attempt) {  // until it has been drawn
    usleep(100000);
    if (!screenshot(id, shot)) continue;
    const auto img = screen_test::read_png(shot);
    if (!img.ok || img.width % screen::kWidth != 0) continue;
    scale = img.width / screen::kWidth;
    if (img.height != screen::kHeight * scale) continue;
    wrong = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const auto want = pal[fb.pixel(x / scale, y / scale)];
        const auto got = img.rgb[static_cast<std::size_t>(y) * img.width + x];
        wrong += got.r != want.r || got.g != want.g || got.b != want.b;
      }
  }
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(wrong, 0) << "pixels differing from the framebuffer scaled by " << scale;

  // The keypad's Enter (the main one is used below, with TOUR_1). The key release may
  // find the window already gone: xdotool complains, harmlessly.
  x("xdotool key --window " + id + " KP_Enter 2>/dev/null");
  EXPECT_TRUE(t.wait_for("back after ENTER 1")) << t.output();
  // The second screen: a line typed on standard input closes the window.
  EXPECT_FALSE(find_window("--name screen_present_driver").empty());
  t.type("\r");
  EXPECT_TRUE(t.wait_for("back after ENTER 2")) << t.output();
  usleep(200000);
  EXPECT_EQ(x("xdotool search --onlyvisible --name screen_present_driver 2>/dev/null"), "");
  t.type("menu\r");
  EXPECT_TRUE(t.wait_for("next line: [menu]"));
  EXPECT_EQ(t.wait_exit(), 0);
}

#endif  // QVDSP_TEST_HAVE_PNG

#ifdef QVDSP_TEST_HAVE_X11
// Closing the window (the window manager's close request) counts as ENTER, for that
// screen only: the next screen's window stays until its own ENTER.
TEST_F(Display, ClosingTheWindowCountsAsEnter) {
  PtySession::Options o;
  o.argv = {kDriver, "window", "2"};
  o.env = {"DISPLAY=" + display_, kNoLeakCheck};
  PtySession t(o);
  ASSERT_TRUE(t.wait_for("presenter: "));
  if (t.output().find("not available") != std::string::npos) GTEST_SKIP() << "built without SDL2";
  const std::string id = find_window("--name screen_present_driver");
  ASSERT_FALSE(id.empty());
  ::Display* d = XOpenDisplay(display_.c_str());
  ASSERT_NE(d, nullptr);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = std::stoul(id);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  EXPECT_TRUE(t.wait_for("back after ENTER 1")) << t.output();
  EXPECT_FALSE(find_window("--name screen_present_driver").empty()) << "the second screen's window";
  EXPECT_FALSE(t.wait_for("back after ENTER 2", 700)) << "closed without an ENTER of its own";
  t.type("\r");
  EXPECT_TRUE(t.wait_for("back after ENTER 2"));
  t.type("\r");
  EXPECT_EQ(t.wait_exit(), 0) << t.output();
}
#endif

// auto takes the window when a real display opens; SDL's offscreen driver, which
// initialises without any display, does not count.
TEST_F(Display, AutoChoosesTheWindowOnlyOnARealDisplay) {
  const struct {
    const char* name;
    std::string env;
    const char* want;
  } cases[] = {
      {"display", "DISPLAY=" + display_, "presenter: window"},
      {"offscreen driver", "SDL_VIDEODRIVER=offscreen DISPLAY=", "presenter: none"},
      {"no display", "DISPLAY=", "presenter: none"},
  };
  const std::string probe = run("printf '\\n' | env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kNoLeakCheck +
                                " DISPLAY=" + display_ + " " + kDriver + " window | head -1");
  if (probe.find("not available") != std::string::npos) GTEST_SKIP() << "built without SDL2";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Standard input and output are pipes here: without a window, nothing can show it.
    const std::string out = run("printf '\\n' | env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + kNoLeakCheck + " " +
                                c.env + " " + kDriver + " auto | head -1");
    EXPECT_EQ(out, c.want);
  }
}

// In a real sixel terminal smaller than the screen (xterm as a VT340, 80x24 cells of
// 6x13 pixels), the whole screen is visible: its one-pixel magenta frame is there on
// all four sides, shrunk to fit, aspect kept. ENTER brings the program back.
TEST_F(Display, SixelInXtermIsVisibleWholeScaledToFit) {
  if (!have_tool("xterm")) GTEST_SKIP() << "xterm not installed";
#ifndef QVDSP_TEST_HAVE_PNG
  GTEST_SKIP() << "needs libpng to read the screenshot";
#else
  const screen_test::TempDir dir("xterm");
  const std::string log = (dir.path / "driver.log").string();
  pid_t term = spawn({"env", "DISPLAY=" + display_, "xterm", "-ti", "vt340", "-geometry", "80x24", "-e", "env",
                      "QVDSP_DRIVER_LOG=" + log, kDriver, "sixel"});
  ASSERT_GT(term, 0);
  const auto log_has = [&](const std::string& s) {
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.find(s) != std::string::npos;
  };
  for (int i = 0; i < 100 && !log_has("presenter: "); ++i) usleep(50000);
  ASSERT_TRUE(log_has("presenter: sixel")) << "xterm -ti vt340 did not report sixel graphics";
  const std::string id = find_window("--pid " + std::to_string(term));
  ASSERT_FALSE(id.empty());
  const std::string shot = (dir.path / "shot.png").string();
  const auto& magenta = screen::vga_palette()[13];
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1, width = 0, height = 0;
  std::vector<bool> frame;
  for (int attempt = 0; attempt < 50 && x1 < 0; ++attempt) {
    usleep(100000);
    if (!screenshot(id, shot)) continue;
    const auto img = screen_test::read_png(shot);
    if (!img.ok) continue;
    width = img.width, height = img.height;
    frame.assign(static_cast<std::size_t>(width) * height, false);
    x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const auto p = img.rgb[static_cast<std::size_t>(y) * width + x];
        if (std::abs(p.r - magenta.r) + std::abs(p.g - magenta.g) + std::abs(p.b - magenta.b) > 12) continue;
        frame[static_cast<std::size_t>(y) * width + x] = true;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  }
  ASSERT_GE(x1, 0) << "no image in the terminal";
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  EXPECT_LT(w, screen::kWidth) << "shrunk to the 480-pixel-wide window";
  EXPECT_NEAR(static_cast<double>(w) / h, 4.0 / 3.0, 0.03);
  const auto side = [&](int xa, int ya, int dx, int dy, int n) {
    int lit = 0;
    for (int i = 0; i < n; ++i) lit += frame[static_cast<std::size_t>(ya + i * dy) * width + xa + i * dx];
    return static_cast<double>(lit) / n;
  };
  EXPECT_GT(side(x0, y0, 1, 0, w), 0.95) << "top edge";
  EXPECT_GT(side(x0, y1, 1, 0, w), 0.95) << "bottom edge";
  EXPECT_GT(side(x0, y0, 0, 1, h), 0.95) << "left edge";
  EXPECT_GT(side(x1, y0, 0, 1, h), 0.95) << "right edge";

  // xterm takes no synthetic keys: focus it and type through the XTEST extension.
  x("xdotool windowfocus " + id + " 2>/dev/null; sleep 0.2; xdotool key Return");
  for (int i = 0; i < 60 && !log_has("back after ENTER 1"); ++i) usleep(50000);
  EXPECT_TRUE(log_has("back after ENTER 1"));
  stop(term);
#endif
}

#if defined(QVDSP_TOUR1_EXE) && defined(QVDSP_TEST_HAVE_PNG)
// TOUR_1 option 1 in its window (titled "tour_1") shows the same screen as its PNG
// file, scaled; the Enter key in the window brings the menu back.
TEST_F(Display, Tour1WindowShowsOptionOne) {
  const screen_test::TempDir dir("tour1-window");
  const std::string pngs = (dir.path / "png").string();
  ASSERT_EQ(std::system(("printf '1\\n\\n6\\n' | " + std::string(QVDSP_TOUR1_EXE) + " --screen=png:" + pngs +
                         " > /dev/null").c_str()), 0);
  const auto want = screen_test::read_png(pngs + "/qvdsp-0001.png");
  ASSERT_TRUE(want.ok) << want.error;

  PtySession::Options o;
  o.argv = {QVDSP_TOUR1_EXE, "--screen=window"};
  o.env = {"DISPLAY=" + display_, kNoLeakCheck};
  o.unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  PtySession t(o);
  ASSERT_TRUE(t.wait_for("Enter a number: ")) << t.output();
  t.type("1\r");
  const std::string id = find_window("--name '^tour_1$'");
  if (id.empty() && t.output().find("not available") != std::string::npos) GTEST_SKIP() << "built without SDL2";
  ASSERT_FALSE(id.empty()) << t.output();
  const std::string shot = (dir.path / "shot.png").string();
  int wrong = -1;
  for (int attempt = 0; attempt < 40 && wrong != 0; ++attempt) {
    usleep(100000);
    if (!screenshot(id, shot)) continue;
    const auto img = screen_test::read_png(shot);
    if (!img.ok || img.width != 2 * want.width || img.height != 2 * want.height) continue;
    wrong = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const auto a = img.rgb[static_cast<std::size_t>(y) * img.width + x];
        const auto b = want.rgb[static_cast<std::size_t>(y / 2) * want.width + x / 2];
        wrong += a.r != b.r || a.g != b.g || a.b != b.b;
      }
  }
  EXPECT_EQ(wrong, 0) << "window pixels differing from the PNG of the same screen, scaled by 2";
  const std::size_t shown = t.output().size();
  x("xdotool key --window " + id + " Return 2>/dev/null");
  ASSERT_TRUE(t.wait_for("Enter a number: ", 5000, shown)) << t.output().substr(shown);
  t.type("6\r");
  EXPECT_TRUE(t.wait_for("Exiting -- adios."));
  EXPECT_EQ(t.wait_exit(), 0);
}
#endif

}  // namespace
