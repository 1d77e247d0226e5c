// The terminal presenters: the attributes query and its reply, sixel output decoded
// back to pixels, the text rendering, the automatic choice, and the terminal modes
// given back after ENTER, at end of input and on Ctrl-C, on a pseudo-terminal.
#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screen/presenters/presenters.hpp"
#include "screen/presenters/terminal.hpp"
#include "screen/pty_session.hpp"
#include "screen/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using screen::terminal::Reply;
using screen_test::PtySession;

const std::string kDriver = QVDSP_SCREEN_DRIVER;
const std::string kSixelReply = "\033[?63;1;2;4;6;9;15;22c";  // a VT320-class terminal with sixel
const std::string kPlainReply = "\033[?1;2c";                 // what tmux and screen answer

bool have_tool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// ------------------------------------------------------------------ the reply

TEST(DeviceAttributes, RepliesParsedStrictly) {
  const struct {
    const char* bytes;
    Reply want;
    std::size_t consumed;
  } cases[] = {
      {"\033[?62;4;22c", Reply::sixel, 11},
      {"\033[?64;1;2;4;6;9;15;18;21;22c", Reply::sixel, 28},
      {"\033[?63;1;2;4;6;9;15;22cXYZ", Reply::sixel, 22},  // what follows is not part of it
      {"\033[?1;2c", Reply::no_sixel, 7},
      {"\033[?4c", Reply::no_sixel, 5},          // 4 as the device class is not sixel
      {"\033[?4;1c", Reply::no_sixel, 7},
      {"\033[?62;14;44c", Reply::no_sixel, 12},  // 14 and 44 are not 4
      {"\033[?6c", Reply::no_sixel, 5},
      {"\033[?62;4", Reply::incomplete, 0},
      {"\033[?", Reply::incomplete, 0},
      {"\033[", Reply::incomplete, 0},
      {"\033", Reply::incomplete, 0},
      {"\033[>0;95;0c", Reply::not_attributes, 0},  // secondary attributes
      {"\033[?;4c", Reply::not_attributes, 0},
      {"\033[?62;;4c", Reply::not_attributes, 0},
      {"\033[?62;4x", Reply::not_attributes, 0},
      {"\033[0n", Reply::not_attributes, 0},
      {"62;4c", Reply::not_attributes, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes + 1));
    std::size_t consumed = 0;
    EXPECT_EQ(screen::terminal::parse_device_attributes(c.bytes, consumed), c.want);
    if (c.want == Reply::sixel || c.want == Reply::no_sixel) {
      EXPECT_EQ(consumed, c.consumed);
    }
  }
}

// ------------------------------------------------------------------ the query

// A pseudo-terminal pair: the probe runs on the terminal side, a thread plays the
// terminal on the other, answering with pieces at given times.
struct PtyPair {
  int master = -1, slave = -1;
  PtyPair() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
  ~PtyPair() {
    ::close(master);
    ::close(slave);
  }
  std::string read_line() {  // one line as the next reader of the terminal gets it
    std::string s;
    char c;
    while (::read(slave, &c, 1) == 1 && c != '\n') s += c;
    return s;
  }
};

struct Piece {
  int at_ms;
  std::string bytes;
};

// The probe takes only the terminal's replies: keys typed meanwhile are kept (with the
// terminal's erase and kill characters applied), and a reply it gave up on is marked
// so that the reader drops it from the line it arrives in.
TEST(Probe, AnswersOnTimeLateAndNever) {
  const std::string sixel_done = kSixelReply + "\033[0n", plain_done = kPlainReply + "\033[0n";
  const struct {
    const char* name;
    std::vector<Piece> pieces;
    bool sixel;
    int max_ms;
    std::string typed;
    bool late;
  } cases[] = {
      // The bounds on the time taken leave room for a loaded machine; what they check
      // is that the probe does not wait longer than its time-out and grace.
      {"sixel at once", {{0, sixel_done}}, true, 400, "", false},
      {"no sixel", {{0, plain_done}}, false, 400, "", false},
      {"in pieces", {{20, "\033[?6"}, {120, "3;1;4"}, {200, "c\033[0"}, {260, "n"}}, true, 600, "", false},
      {"begun before the time-out, ended after it", {{300, "\033[?62;"}, {650, "4c\033[0n"}}, true, 1100, "", false},
      {"attributes without status", {{30, kSixelReply}}, true, 500, "", true},
      {"silent", {}, false, 900, "", true},
      {"typed before, between and after the replies",
       {{0, "12\n"}, {30, "a" + kSixelReply + "b"}, {60, "\033[0nc\n"}}, true, 400, "12\nabc\n", false},
      {"an arrow key is typing, not a reply", {{0, "\033[A" + plain_done}}, false, 400, "\033[A", false},
      {"erase and kill as the terminal would", {{0, "19\x7f" "2\nxy\x15" "3\n" + plain_done}}, false, 400,
       "12\n3\n", false},
      {"too late", {{800, sixel_done}}, false, 700, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyPair pty;
    ASSERT_GE(pty.master, 0);
    termios before;
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    std::thread terminal([&] {
      const long long start = screen_test::monotonic_ms();
      for (const auto& p : c.pieces) {
        while (screen_test::monotonic_ms() - start < p.at_ms) usleep(2000);
        [[maybe_unused]] auto n = ::write(pty.master, p.bytes.data(), p.bytes.size());
      }
    });
    const long long start = screen_test::monotonic_ms();
    screen::terminal::Leftover left;
    const bool sixel = screen::terminal::probe_sixel(pty.slave, pty.slave, 500, &left);
    const long long took = screen_test::monotonic_ms() - start;
    terminal.join();
    EXPECT_EQ(sixel, c.sixel);
    EXPECT_LE(took, c.max_ms);
    EXPECT_EQ(left.typed, c.typed);
    EXPECT_EQ(left.late_reply, c.late);
    termios after;
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_TRUE(screen_test::same_modes(before, after));
    // The next answer reaches the reader clean: a late reply in its line is dropped.
    [[maybe_unused]] auto n = ::write(pty.master, "7\n", 2);
    bool expecting = left.late_reply;
    EXPECT_EQ(screen::terminal::drop_replies(pty.read_line(), expecting), "7");
  }
}

TEST(Probe, LateRepliesDroppedFromTheLineTheyComeIn) {
  const struct {
    const char* line;
    bool expecting;
    const char* kept;
    bool still_expecting;
  } cases[] = {
      {"\033[?62;22c\033[0n1\n", true, "1\n", false},
      {"\033[0n5", true, "5", false},
      {"\033[?1;2c7", true, "7", true},  // the status report is still to come
      {"4\033[?62;4c\033[0n", true, "4", false},
      {"\033[0n\033[0n", true, "\033[0n", false},  // only the one reply
      {"1\033[A2", true, "1\033[A2", true},
      {"\033[?62;4c\033[0n", false, "\033[?62;4c\033[0n", false},  // nothing expected: typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line).substr(1));
    bool expecting = c.expecting;
    EXPECT_EQ(screen::terminal::drop_replies(c.line, expecting), c.kept);
    EXPECT_EQ(expecting, c.still_expecting);
  }
}

// Standard input after the probe: the typed keys first, then the input with the late
// reply dropped; the stream's own buffer is back afterwards.
TEST(Probe, TerminalInputServesTypedKeysFirst) {
  std::istringstream in("\033[?63;1;4c\033[0n2\n\n3\n");
  std::streambuf* own = in.rdbuf();
  {
    const screen::TerminalInput input(in, "1\n", true);
    EXPECT_GT(in.rdbuf()->in_avail(), 0) << "typed keys are ready to read";
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "", "3"}));
  }
  EXPECT_EQ(in.rdbuf(), own);
  // A line far longer than the pieces the input is served in comes through whole.
  const std::string long_line(300000, 'x');
  std::istringstream long_in(long_line + "\nend\n");
  const screen::TerminalInput input(long_in, "", false);
  std::string line;
  ASSERT_TRUE(std::getline(long_in, line));
  EXPECT_EQ(line, long_line);
  ASSERT_TRUE(std::getline(long_in, line));
  EXPECT_EQ(line, "end");
}

// ------------------------------------------------------------------ sixel

#ifdef QVDSP_TEST_HAVE_PNG
// Decodes sixel data with an independent decoder (libsixel's sixel2png) and counts the
// pixels that are not the expected palette colours.
int sixel_pixels_differing(const std::string& sixel, const std::vector<std::uint8_t>& want, int w, int h) {
  const screen_test::TempDir dir("sixel");
  const std::string six = (dir.path / "screen.six").string(), png = (dir.path / "screen.png").string();
  std::ofstream(six, std::ios::binary) << sixel;
  if (std::system(("sixel2png -i " + six + " -o " + png).c_str()) != 0) return -1;
  const auto img = screen_test::read_png(png);
  if (!img.ok || img.width != w || img.height != h) return -1;
  const auto& pal = screen::vga_palette();
  int wrong = 0;
  for (int i = 0; i < w * h; ++i) {
    const auto p = pal[want[static_cast<std::size_t>(i)]];
    const auto got = img.rgb[static_cast<std::size_t>(i)];
    // Sixel colours are percentages: each channel may be off by one step of 2.55.
    wrong += std::abs(got.r - p.r) > 3 || std::abs(got.g - p.g) > 3 || std::abs(got.b - p.b) > 3;
  }
  return wrong;
}
#endif

// The sixel output decoded back is the framebuffer: every pixel lands on its colour.
TEST(Sixel, DecodesBackToTheFramebuffer) {
#ifndef QVDSP_TEST_HAVE_PNG
  GTEST_SKIP() << "needs libpng to read the decoded image";
#else
  if (!have_tool("sixel2png")) GTEST_SKIP() << "sixel2png (Debian libsixel-bin) not installed";
  screen::Framebuffer fb;
  screen_test::draw_scene(fb);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{640, 480}, {400, 300}, {5, 7}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const auto pixels = screen::presenters::fit(fb, w, h);
    EXPECT_EQ(sixel_pixels_differing(screen::presenters::encode_sixel(pixels, w, h), pixels, w, h), 0);
  }
#endif
}

// Shrinking keeps thin lines: a one-pixel line of the screen is still there at 60 %.
TEST(Fit, ShrinkingKeepsThinLines) {
  screen::Framebuffer fb;
  fb.clear(1);
  fb.line(0, 101, 639, 101, 14);
  fb.line(333, 0, 333, 479, 12);
  const int w = 384, h = 288;
  const auto px = screen::presenters::fit(fb, w, h);
  int yellow_cols = 0, red_rows = 0;
  for (int x = 0; x < w; ++x) {
    bool found = false;
    for (int y = 0; y < h; ++y) found = found || px[static_cast<std::size_t>(y) * w + x] == 14;
    yellow_cols += found;
  }
  for (int y = 0; y < h; ++y) {
    bool found = false;
    for (int x = 0; x < w; ++x) found = found || px[static_cast<std::size_t>(y) * w + x] == 12;
    red_rows += found;
  }
  EXPECT_GE(yellow_cols, w - 1);  // the crossing may take one column
  EXPECT_GE(red_rows, h - 1);
  EXPECT_EQ(px[0], 1);  // the background stays the background
}

// On a terminal that answers with sixel: the alternate screen, the image, and after
// ENTER the main screen and the modes as they were.
TEST(Sixel, ShownOnAPseudoTerminalAndGivenBack) {
  PtySession::Options o;
  o.argv = {kDriver, "sixel"};
  o.attributes_reply = kSixelReply;
  PtySession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.wait_for("\033\\")) << "no sixel image in: " << t.output().substr(0, 200);
  const auto& out = t.output();
  const auto alt = out.find("\033[?1049h"), image = out.find("\033P");
  ASSERT_NE(alt, std::string::npos);
  EXPECT_LT(alt, image);
  EXPECT_EQ(out.find("\"1;1;640;480"), out.find("q", image) + 1) << "full size without pixel dimensions";
  termios during;
  ASSERT_TRUE(t.modes_now(during));
  EXPECT_FALSE(during.c_lflag & ECHO) << "keys are not echoed over the picture";
  t.type("abc\r");
  ASSERT_TRUE(t.wait_for("back after ENTER 1"));
#ifdef QVDSP_TEST_HAVE_PNG
  if (have_tool("sixel2png")) {
    screen::Framebuffer fb;
    screen_test::draw_scene(fb);
    const auto end = out.find("\033\\", image) + 2;
    const std::vector<std::uint8_t> pixels(fb.data(), fb.data() + screen::kWidth * screen::kHeight);
    EXPECT_EQ(sixel_pixels_differing(out.substr(image, end - image), pixels, 640, 480), 0)
        << "what reached the terminal, decoded, is the framebuffer";
  }
#endif
  const auto leave = out.find("\033[?1049l");
  EXPECT_NE(leave, std::string::npos);
  EXPECT_LT(image, leave);
  EXPECT_EQ(out.find("abc"), std::string::npos) << "typed characters were echoed";
  termios after;
  ASSERT_TRUE(t.modes_now(after));
  EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), after));
  t.type("menu answer\r");
  EXPECT_TRUE(t.wait_for("next line: [menu answer]")) << "the reply must not reach the next read";
  EXPECT_EQ(t.wait_exit(), 0);
}

// A window smaller than the screen: the image is shrunk to fit it, one text row spare.
TEST(Sixel, ShrunkToFitASmallWindow) {
  PtySession::Options o;
  o.argv = {kDriver, "sixel"};
  o.attributes_reply = kSixelReply;
  o.cols = 80, o.rows = 24, o.width_px = 480, o.height_px = 312;  // 6 x 13 pixel cells
  PtySession t(o);
  ASSERT_TRUE(t.wait_for("\033\\"));
  // 312 - 13 = 299 rows of pixels are free, 294 in whole sixel bands: 392 x 294.
  EXPECT_NE(t.output().find("\"1;1;392;294"), std::string::npos) << t.output().substr(0, 300);
  t.type("\r");
  EXPECT_TRUE(t.wait_for("back after ENTER 1"));
}

// A terminal resized while a plot screen is shown: the screen is drawn again at the new
// size (text: exactly what render_text gives for it; sixel: scaled to the new pixel
// size), ENTER still closes it and the modes come back.
TEST(Resize, ScreenDrawnAgainAtTheNewSize) {
  screen::Framebuffer fb;
  fb.clear(1);
  screen_test::draw_scene(fb);
  const struct {
    const char* mode;
    int cols, rows, wpx, hpx;     // the size when the screen is shown ...
    int cols2, rows2, wpx2, hpx2;  // ... and after the resize
    std::string first, again;      // the drawing of each
  } cases[] = {
      {"text", 80, 24, 0, 0, 132, 43, 0, 0,
       "\033[2J" + screen::presenters::render_text(fb, 80, 24, screen::terminal::Colours::direct),
       "\033[2J" + screen::presenters::render_text(fb, 132, 43, screen::terminal::Colours::direct)},
      // 20-pixel rows: 480 - 20 = 460 free, 456 in bands (608 x 456); then all of 640 x 480.
      {"sixel", 80, 24, 800, 480, 100, 40, 1000, 800, "\"1;1;608;456", "\"1;1;640;480"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PtySession::Options o;
    o.argv = {kDriver, c.mode};
    o.attributes_reply = kSixelReply;
    o.env = {"TERM=xterm", "COLORTERM=truecolor"};
    o.cols = c.cols, o.rows = c.rows, o.width_px = c.wpx, o.height_px = c.hpx;
    PtySession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for(c.first, 5000)) << "the first drawing";
    t.pause(100);
    const std::size_t before = t.output().size();
    t.resize(c.cols2, c.rows2, c.wpx2, c.hpx2);
    ASSERT_TRUE(t.wait_for(c.again, 5000, before)) << "drawn again at the new size";
    EXPECT_NE(t.output().find("\033[?1049h", before), std::string::npos);
    t.pause(300);  // the whole drawing
    const std::size_t redrawn = t.output().size();
    t.resize(c.cols2, c.rows2, c.wpx2, c.hpx2);  // the same size: nothing to draw
    t.pause(200);
    EXPECT_EQ(t.output().size(), redrawn) << "no drawing for an unchanged size";
    t.type("\r");
    ASSERT_TRUE(t.wait_for("back after ENTER 1"));
    t.type("next\r");
    EXPECT_TRUE(t.wait_for("next line: [next]"));
    EXPECT_EQ(t.wait_exit(), 0);
    termios after;
    ASSERT_TRUE(t.modes_now(after));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), after));
  }
}

TEST(Sixel, RefusedWhenTheTerminalDoesNotHaveIt) {
  for (const std::string& reply : {kPlainReply, std::string()}) {
    SCOPED_TRACE(reply.empty() ? "silent terminal" : "plain terminal");
    PtySession::Options o;
    o.argv = {kDriver, "sixel"};
    o.attributes_reply = reply;
    PtySession t(o);
    const long long start = screen_test::monotonic_ms();
    EXPECT_TRUE(t.wait_for("does not report sixel graphics"));
    EXPECT_LE(screen_test::monotonic_ms() - start, 1500);
    EXPECT_EQ(t.wait_exit(), 2);
    termios after;
    ASSERT_TRUE(t.modes_now(after));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), after));
  }
}

// ------------------------------------------------------------------ the terminal given back

// End of input and Ctrl-C during a plot screen: the main screen, the cursor and the
// modes come back, and the program ends (1 at end of input, 130 on Ctrl-C).
TEST(GivenBack, OnEndOfInputAndOnCtrlC) {
  const struct {
    const char* mode;
    const char* keys;
    int status;
  } cases[] = {
      {"sixel", "\004", 1}, {"sixel", "\003", 130}, {"text", "\004", 1}, {"text", "\003", 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.status == 1 ? " end of input" : " Ctrl-C"));
    PtySession::Options o;
    o.argv = {kDriver, c.mode};
    o.attributes_reply = kSixelReply;
    PtySession t(o);
    ASSERT_TRUE(t.wait_for("\033[?25l"));  // the screen is up
    ASSERT_TRUE(t.wait_for(std::string(c.mode) == "sixel" ? "\033\\" : "\033[30;1H"));
    t.type(c.keys);
    EXPECT_EQ(t.wait_exit(), c.status);
    const auto& out = t.output();
    const auto up = out.rfind("\033[?1049h"), down = out.rfind("\033[?1049l");
    ASSERT_NE(down, std::string::npos);
    EXPECT_LT(up, down);
    EXPECT_NE(out.find("\033[?25h", up), std::string::npos) << "cursor shown again";
    termios after;
    ASSERT_TRUE(t.modes_now(after));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), after));
    if (c.status == 1) {
      EXPECT_NE(out.find("end of input"), std::string::npos);
    }
  }
}

// ------------------------------------------------------------------ text

// A minimal terminal: cursor positioning and printed characters, colours ignored.
std::vector<std::u32string> screen_of(const std::string& ansi, int cols, int rows) {
  std::vector<std::u32string> grid(static_cast<std::size_t>(rows), std::u32string(static_cast<std::size_t>(cols), U' '));
  int r = 0, c = 0;
  for (std::size_t i = 0; i < ansi.size();) {
    const unsigned char b = static_cast<unsigned char>(ansi[i]);
    if (b == 0x1b && i + 1 < ansi.size() && ansi[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < ansi.size() && !(ansi[j] >= '@' && ansi[j] <= '~')) ++j;
      const std::string params = ansi.substr(i + 2, j - i - 2);
      if (j < ansi.size() && ansi[j] == 'H') {
        const auto semi = params.find(';');
        r = params.empty() ? 0 : std::stoi(params.substr(0, semi)) - 1;
        c = semi == std::string::npos ? 0 : std::stoi(params.substr(semi + 1)) - 1;
      }
      i = j + 1;
      continue;
    }
    int len = 1;
    const char32_t ch = screen_test::utf8_at(ansi, i, len);
    i += static_cast<std::size_t>(len);
    if (r >= 0 && r < rows && c >= 0 && c < cols) grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ch;
    ++c;
  }
  return grid;
}

std::u32string column(const std::vector<std::u32string>& g, int c) {
  std::u32string s;
  for (const auto& row : g) s += row[static_cast<std::size_t>(c)];
  return s;
}

std::string ascii(const std::u32string& s) {
  std::string a;
  for (char32_t ch : s) a += ch < 128 ? static_cast<char>(ch) : '#';
  return a;
}

// At 80 x 30 every character cell of the screen is one terminal cell: the box's frame
// and text are where DIALOG put them; the stroke titles read as text at their places.
TEST(Text, BoxAndTitlesAreCharactersAtTheirPlaces) {
  screen::Framebuffer fb;
  screen_test::draw_scene(fb);
  const auto g = screen_of(screen::presenters::render_text(fb, 80, 30), 80, 30);
  EXPECT_EQ(g[1].substr(1, 13), U"╔═══════════╗");
  EXPECT_EQ(g[2].substr(1, 13), U"║  Box text ║");
  EXPECT_EQ(g[3].substr(1, 13), U"╚═══════════╝");
  // "Time (sec)" starts at x = 300 on the baseline y = 460: row 28, about column 37.
  const auto time = ascii(g[28]).find("Time (sec)");
  ASSERT_NE(time, std::string::npos) << ascii(g[28]);
  EXPECT_NEAR(static_cast<double>(time), 300 / 8.0, 2);
  // "Amplitude", upright at x = 110, reads downwards in column 13, centred on its run.
  const std::string col = ascii(column(g, 12)) + "|" + ascii(column(g, 13));
  EXPECT_NE(col.find("Amplitude"), std::string::npos) << col;
  EXPECT_NE(ascii(g[26]).find("-1.0"), std::string::npos) << ascii(g[26]);
  // The panel itself is drawn: braille dots in the rows of the panel.
  int dots = 0;
  for (int r = 8; r < 26; ++r)
    for (char32_t ch : g[static_cast<std::size_t>(r)]) dots += ch > 0x2800 && ch <= 0x28FF;
  EXPECT_GT(dots, 500);
}

// In tmux, the pane shows the box's text and the titles readable at their places.
TEST(Text, InTmuxThePaneReadsAsTheScreen) {
  if (!have_tool("tmux")) GTEST_SKIP() << "tmux not installed";
  const std::string sock = "qvdsp-screen-" + std::to_string(::getpid());
  const std::string tmux = "tmux -L " + sock + " ";
  ASSERT_EQ(std::system((tmux + "-f /dev/null new-session -d -x 80 -y 30 '" + kDriver +
                         " auto; sleep 10'").c_str()), 0);
  std::string pane;
  for (int i = 0; i < 50 && pane.find("Box text") == std::string::npos; ++i) {
    usleep(100000);
    const screen_test::TempDir dir("tmux");
    const std::string file = (dir.path / "pane.txt").string();
    if (std::system((tmux + "capture-pane -p -t 0 > " + file).c_str()) == 0) {
      std::ifstream in(file);
      pane.assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  std::system((tmux + "send-keys -t 0 Enter").c_str());
  usleep(300000);
  std::system((tmux + "kill-server 2>/dev/null").c_str());
  EXPECT_NE(pane.find("║  Box text ║"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Time (sec)"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Slanted 30"), std::string::npos) << pane;
}

// ------------------------------------------------------------------ the automatic choice

TEST(Auto, ChoosesByTheSetting) {
  const struct {
    const char* name;
    std::string reply;
    std::vector<std::string> env;
    const char* want;
  } cases[] = {
      {"sixel terminal", kSixelReply, {"TERM=xterm"}, "presenter: sixel"},
      {"plain terminal", kPlainReply, {"TERM=xterm-256color"}, "presenter: text"},
      {"silent terminal", "", {"TERM=xterm"}, "presenter: text"},
      {"inside tmux", kPlainReply, {"TERM=screen", "TMUX=/tmp/tmux-0/default,1,0"}, "presenter: text"},
      {"inside screen", kSixelReply, {"TERM=screen", "STY=1.pts-0.host"}, "presenter: text"},
      {"dumb terminal", kSixelReply, {"TERM=dumb"}, "presenter: none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession::Options o;
    o.argv = {kDriver, "auto"};
    o.attributes_reply = c.reply;
    o.env = c.env;
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    PtySession t(o);
    EXPECT_TRUE(t.wait_for("presenter: ")) << t.output();
    EXPECT_TRUE(t.wait_for(c.want, 2000)) << t.output();
    t.type("\r");
    EXPECT_TRUE(t.wait_for("back after ENTER 1"));
    t.type("\r");
    EXPECT_EQ(t.wait_exit(), 0);
  }
}

// Not on a terminal (a pipe), with no display: nothing to show on, so none.
TEST(Auto, NoneWithoutTerminalOrDisplay) {
  const screen_test::TempDir dir("auto-none");
  const std::string out = (dir.path / "out.txt").string();
  const int status = std::system(("printf '\\n' | env -u DISPLAY -u WAYLAND_DISPLAY " + kDriver + " auto > " + out).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(out);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "presenter: none");
}

// --screen=window where no display opens (DISPLAY names no server, no runtime folder
// for Wayland): the program's own reason, and nothing from the display libraries on
// standard error unless QVDSP_DEBUG_SDL asks for it.
TEST(Window, NoDisplayIsSaidInTheProgramsOwnWords) {
  const screen_test::TempDir dir("window-quiet");
  const std::string out = (dir.path / "out.txt").string(), err = (dir.path / "err.txt").string();
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "QVDSP_DEBUG_SDL=1" : "quiet");
    const std::string command = "printf '\\n' | env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR " +
                                std::string(debug ? "QVDSP_DEBUG_SDL=1 " : "") +
                                "ASAN_OPTIONS=detect_leaks=0 DISPLAY=:7913 " + kDriver + " window > " + out +
                                " 2> " + err;
    const int status = std::system(command.c_str());
    std::ifstream o(out), e(err);
    std::stringstream said, errors;
    said << o.rdbuf();
    errors << e.rdbuf();
    if (said.str().find("not available") != std::string::npos) GTEST_SKIP() << "built without SDL2";
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(said.str().rfind("error: --screen=window: no display can be opened", 0), 0u) << said.str();
    if (!debug) {
      EXPECT_EQ(errors.str(), "");
    }
  }
}

// ------------------------------------------------------------------ TOUR_1 itself

#ifdef QVDSP_TOUR1_EXE
// TOUR_1 option 1 on a sixel terminal: the plot screen inline, then after ENTER the
// menu again on the main screen with the modes as they were; Ctrl-C on a plot screen
// gives the terminal back and ends with 130.
TEST(Tour1, SixelScreenThenTheMenuAgain) {
  for (const bool interrupt : {false, true}) {
    SCOPED_TRACE(interrupt ? "Ctrl-C" : "ENTER");
    PtySession::Options o;
    o.argv = {QVDSP_TOUR1_EXE};
    o.attributes_reply = kSixelReply;
    o.env = {"TERM=xterm"};
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    PtySession t(o);
    ASSERT_TRUE(t.wait_for("Enter a number: ")) << t.output();
    t.type("1\r");
    ASSERT_TRUE(t.wait_for("\033\\")) << "no sixel screen";
    const std::size_t shown = t.output().size();
    t.type(interrupt ? "\003" : "\r");
    if (interrupt) {
      EXPECT_EQ(t.wait_exit(), 130);
    } else {
      ASSERT_TRUE(t.wait_for("Enter a number: ", 5000, shown));
      t.type("6\r");
      EXPECT_TRUE(t.wait_for("Exiting -- adios."));
      EXPECT_EQ(t.wait_exit(), 0);
    }
    EXPECT_NE(t.output().find("\033[?1049l", shown), std::string::npos);
    termios after;
    ASSERT_TRUE(t.modes_now(after));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), after));
  }
}

// TOUR_1 option 1 in tmux: the pane shows the explanation box and the axis title as
// text, and after ENTER the menu.
TEST(Tour1, TextInTmuxReadsAsTheScreen) {
  if (!have_tool("tmux")) GTEST_SKIP() << "tmux not installed";
  const std::string tmux = "tmux -L qvdsp-tour1-" + std::to_string(::getpid()) + " ";
  ASSERT_EQ(std::system((tmux + "-f /dev/null new-session -d -x 80 -y 30 'env -u DISPLAY -u WAYLAND_DISPLAY " +
                         std::string(QVDSP_TOUR1_EXE) + "; sleep 10'").c_str()), 0);
  const screen_test::TempDir dir("tour1-tmux");
  const auto pane_after = [&](const std::string& keys, const std::string& until) {
    if (!keys.empty()) std::system((tmux + "send-keys -t 0 " + keys).c_str());
    std::string pane;
    for (int i = 0; i < 50 && pane.find(until) == std::string::npos; ++i) {
      usleep(100000);
      const std::string file = (dir.path / "pane.txt").string();
      if (std::system((tmux + "capture-pane -p -t 0 > " + file).c_str()) == 0) {
        std::ifstream in(file);
        pane.assign(std::istreambuf_iterator<char>(in), {});
      }
    }
    return pane;
  };
  EXPECT_NE(pane_after("", "Enter a number:").find("TOUR_1 - 02/16/95"), std::string::npos);
  const std::string plot = pane_after("1 Enter", "Sample number (k)");
  const std::string menu = pane_after("Enter", "Enter a number:");
  std::system((tmux + "kill-server 2>/dev/null").c_str());
  EXPECT_NE(plot.find("This is x(k), 500 samples of the signal used in the TOUR_1 options."), std::string::npos)
      << plot;
  EXPECT_NE(plot.find("Sample number (k)"), std::string::npos) << plot;
  EXPECT_NE(plot.find("\u2554"), std::string::npos) << "the box frame";
  EXPECT_NE(menu.find("6.  Exit."), std::string::npos) << menu;
  EXPECT_EQ(menu.find("Sample number (k)"), std::string::npos) << "the plot screen is gone";
}
PtySession::Options tour1_on_a_terminal(const std::string& reply, std::vector<std::string> args = {}) {
  PtySession::Options o;
  o.argv = {QVDSP_TOUR1_EXE};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.attributes_reply = reply;
  o.env = {"TERM=xterm"};
  o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  return o;
}

const std::string kQuery = "\033[c\033[5n";

// A signal while TOUR_1 asks a silent terminal what it can do at start-up (the terminal
// then reads keys one at a time, echo off): the modes come back and the status is
// 128 + the signal.
TEST(Tour1, SignalDuringTheTerminalCheckGivesTheTerminalBack) {
  const struct {
    const char* name;
    const char* keys;
    int sig;
    int status;
  } cases[] = {
      {"Ctrl-C", "\003", 0, 130}, {"Ctrl-\\", "\034", 0, 131}, {"SIGTERM", "", SIGTERM, 143}, {"SIGHUP", "", SIGHUP, 129},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession t(tour1_on_a_terminal(""));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for(kQuery)) << t.output();
    termios during;
    ASSERT_TRUE(t.modes_now(during));
    ASSERT_FALSE(during.c_lflag & (ICANON | ECHO)) << "the check is under way";
    if (c.sig != 0) {
      t.signal(c.sig);
    } else {
      t.type(c.keys);
    }
    EXPECT_EQ(t.wait_exit(), c.status);
    termios after;
    ASSERT_TRUE(t.modes_now(after));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), after));
    EXPECT_EQ(t.output().find("Enter a number"), std::string::npos) << "ended during the check";
  }
}

// The picture of the first plot screen: from entering the alternate screen to leaving it.
std::string first_picture(const std::string& out) {
  const auto up = out.find("\033[?1049h");
  const auto down = out.find("\033[?1049l", up);
  return up == std::string::npos || down == std::string::npos ? std::string() : out.substr(up, down - up);
}

// Keys typed while the terminal is asked are the dialogue's: option 1, ENTER and 6
// typed during the check give the same plot screen as --screen=text and end normally.
TEST(Tour1, KeysTypedDuringTheTerminalCheckAreAnswered) {
  PtySession text(tour1_on_a_terminal("", {"--screen=text"}));
  ASSERT_TRUE(text.wait_for("Enter a number: "));
  text.type("1\r\r6\r");
  EXPECT_TRUE(text.wait_for("Exiting -- adios."));
  EXPECT_EQ(text.wait_exit(), 0);

  PtySession automatic(tour1_on_a_terminal(""));
  ASSERT_TRUE(automatic.wait_for(kQuery));
  automatic.type("1\r\r6\r");
  EXPECT_TRUE(automatic.wait_for("Exiting -- adios.")) << automatic.output();
  EXPECT_EQ(automatic.wait_exit(), 0);
  EXPECT_EQ(automatic.output().find("Invalid answer"), std::string::npos);
  const std::string picture = first_picture(text.output());
  ASSERT_GT(picture.size(), 1000u);
  EXPECT_EQ(first_picture(automatic.output()), picture);
}

// A terminal that answers after the check has given up: its reply, arriving in the
// line of the first answer, is dropped, and the answer is read.
TEST(Tour1, LateReplyIsNotReadAsAnAnswer) {
  PtySession::Options o = tour1_on_a_terminal(kSixelReply);
  o.reply_after_ms = 900;
  PtySession t(o);
  ASSERT_TRUE(t.wait_for("Enter a number: "));
  for (int i = 0; i < 100 && t.replies_sent() < 2; ++i) t.pause(20);
  ASSERT_EQ(t.replies_sent(), 2) << "both replies sent";
  t.pause(100);
  t.type("1\r");
  ASSERT_TRUE(t.wait_for("\033[?1049h")) << "the plot screen (text: the check gave up): " << t.output();
  const std::size_t shown = t.output().size();
  t.type("\r");
  ASSERT_TRUE(t.wait_for("Enter a number: ", 5000, shown));
  t.type("6\r");
  EXPECT_TRUE(t.wait_for("Exiting -- adios."));
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_EQ(t.output().find("Invalid answer"), std::string::npos) << t.output().substr(t.output().size() - 300);
}

// Stopped during the terminal check at start-up, then continued: --screen=sixel still
// finds sixel graphics and no answer of the terminal is echoed. Ctrl-Z waits for the
// check to end (the answers come in under the check's modes), then stops with the modes
// given back. SIGSTOP cannot wait: the time stopped does not count against the check's
// limit and the question is asked again, whether the first answer waited for the
// program or the shell read it meanwhile.
TEST(Tour1, StoppedDuringTheTerminalCheckThenContinued) {
  const struct {
    const char* name;
    bool ctrl_z, shell_reads;
  } cases[] = {
      {"Ctrl-Z", true, false},
      {"SIGSTOP, first answer left waiting", false, false},
      {"SIGSTOP, first answer read by the shell", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession::Options o = tour1_on_a_terminal(kSixelReply, {"--screen=sixel"});
    o.job_control = true;
    o.reply_after_ms = 250;
    PtySession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for(kQuery));
    if (c.ctrl_z) {
      t.type("\032");
    } else {
      t.signal(SIGSTOP);
    }
    ASSERT_TRUE(t.wait_stopped()) << "stopped";
    t.pause(900);  // longer than the limit; the first answer comes by now
    ASSERT_EQ(t.replies_sent(), 2);
    if (c.shell_reads) t.discard_input();
    termios modes;
    if (c.ctrl_z) {
      ASSERT_TRUE(t.modes_now(modes));
      EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), modes)) << "modes given back while stopped";
    }
    const std::size_t continued_at = t.output().size();
    t.signal(SIGCONT);
    ASSERT_TRUE(t.wait_for("Enter a number: ", 5000, continued_at)) << t.output().substr(continued_at);
    EXPECT_EQ(t.output().find("does not report sixel"), std::string::npos);
    EXPECT_EQ(t.output().find("[?63;"), std::string::npos) << "an answer echoed";
    t.type("6\r");
    EXPECT_TRUE(t.wait_for("Exiting -- adios."));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(t.output().find("Invalid answer"), std::string::npos);
    ASSERT_TRUE(t.modes_now(modes));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), modes));
  }
}

// Ctrl-Z at a plot screen leaves the alternate screen with the modes given back; when
// the program is continued the screen is drawn again, as it was, and ENTER closes it.
TEST(Tour1, CtrlZAtAPlotScreenThenContinued) {
  for (const std::string mode : {"text", "sixel"}) {
    SCOPED_TRACE(mode);
    PtySession::Options o = tour1_on_a_terminal(kSixelReply, {"--screen=" + mode});
    o.job_control = true;
    PtySession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for("Enter a number: "));
    const std::size_t menu = t.output().size();
    t.type("1\r");
    ASSERT_TRUE(t.wait_for("\033[?1049h", 5000, menu));
    t.pause(300);  // the whole picture
    const std::string& out = t.output();
    const std::string picture = out.substr(out.find("\033[?1049h", menu));
    const std::size_t stopped_at = out.size();
    t.type("\032");
    ASSERT_TRUE(t.wait_stopped()) << "Ctrl-Z stops the program";
    EXPECT_NE(out.find("\033[?1049l", stopped_at), std::string::npos) << "main screen back";
    EXPECT_NE(out.find("\033[?25h", stopped_at), std::string::npos) << "cursor shown";
    termios modes;
    ASSERT_TRUE(t.modes_now(modes));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), modes)) << "modes given back while stopped";

    const std::size_t continued_at = out.size();
    t.signal(SIGCONT);
    ASSERT_TRUE(t.wait_for(picture, 5000, continued_at)) << "the same screen drawn again";
    ASSERT_TRUE(t.modes_now(modes));
    EXPECT_FALSE(modes.c_lflag & ECHO) << "taken again";
    const std::size_t redrawn = out.size();
    t.type("\r");
    ASSERT_TRUE(t.wait_for("Enter a number: ", 5000, redrawn)) << "ENTER still closes it";
    t.type("6\r");
    EXPECT_TRUE(t.wait_for("Exiting -- adios."));
    EXPECT_EQ(t.wait_exit(), 0);
    ASSERT_TRUE(t.modes_now(modes));
    EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), modes));
  }
}

// Every signal that ends the program at a plot screen gives the terminal back first.
TEST(Tour1, FatalSignalsAtAPlotScreenGiveTheTerminalBack) {
  const struct {
    const char* name;
    const char* keys;
    int sig;
    int status;
  } signals[] = {
      {"Ctrl-\\", "\034", 0, 131}, {"SIGHUP", "", SIGHUP, 129}, {"SIGTERM", "", SIGTERM, 143},
  };
  for (const std::string mode : {"text", "sixel"})
    for (const auto& c : signals) {
      SCOPED_TRACE(mode + " " + c.name);
      PtySession t(tour1_on_a_terminal(kSixelReply, {"--screen=" + mode}));
      ASSERT_TRUE(t.wait_for("Enter a number: "));
      const std::size_t menu = t.output().size();
      t.type("1\r");
      ASSERT_TRUE(t.wait_for("\033[?1049h", 5000, menu));
      t.pause(200);
      if (c.sig != 0) {
        t.signal(c.sig);
      } else {
        t.type(c.keys);
      }
      EXPECT_EQ(t.wait_exit(), c.status);
      EXPECT_NE(t.output().find("\033[?1049l", menu), std::string::npos);
      termios after;
      ASSERT_TRUE(t.modes_now(after));
      EXPECT_TRUE(screen_test::same_modes(t.initial_modes(), after));
    }
}

#endif  // QVDSP_TOUR1_EXE

}  // namespace
