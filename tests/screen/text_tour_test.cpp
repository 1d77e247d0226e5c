// The text screen of the real programs in tmux at 80x24, 120x40 and 200x60: TOUR_1
// option 41 and TOUR2 option 42 show their box whole and inside the pane with nothing
// over it, their axis titles readable (those that have room at 80x24), and TOUR_1 41's
// 0-dB passband drawn in the curve's colour even where it lies on a grid line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/test_support.hpp"

#if defined(QVDSP_TOUR1_EXE) && defined(QVDSP_TOUR2_EXE)
namespace {

bool have_tool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// One character of the pane and its foreground: a palette index (0..255), or an RGB
// colour as 0x1RRGGBB; -1 for the default.
struct PaneCell {
  char32_t ch = U' ';
  long fg = -1;
};

struct Pane {
  std::vector<std::vector<PaneCell>> rows;
  std::string text;  // as captured, without escapes

  std::string row(std::size_t r) const {  // ASCII, '#' for braille, '=' for the rest
    std::string s;
    for (const PaneCell& c : rows[r]) s += c.ch < 128 ? static_cast<char>(c.ch) : (c.ch >= 0x2800 && c.ch <= 0x28FF) ? '#' : '=';
    return s;
  }
  char32_t at(std::size_t r, std::size_t c) const { return c < rows[r].size() ? rows[r][c].ch : U' '; }
  bool reads(const std::string& s) const {
    std::size_t width = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (row(r).find(s) != std::string::npos) return true;
      width = std::max(width, rows[r].size());
    }
    for (std::size_t c = 0; c < width; ++c) {
      std::string col;
      for (std::size_t r = 0; r < rows.size(); ++r) col += at(r, c) < 128 ? static_cast<char>(at(r, c)) : '#';
      if (col.find(s) != std::string::npos) return true;
    }
    return false;
  }
};

// capture-pane -e: lines of characters with SGR colour changes between them.
Pane parse_pane(const std::string& raw) {
  Pane p;
  p.rows.emplace_back();
  long fg = -1;
  for (std::size_t i = 0; i < raw.size();) {
    const unsigned char b = static_cast<unsigned char>(raw[i]);
    if (b == '\n') {
      p.rows.emplace_back();
      p.text += '\n';
      ++i;
      continue;
    }
    if (b == 0x1b && i + 1 < raw.size() && raw[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < raw.size() && !(raw[j] >= '@' && raw[j] <= '~')) ++j;
      if (j < raw.size() && raw[j] == 'm') {
        std::vector<long> v;
        for (std::size_t k = i + 2; k <= j;) {
          std::size_t e = k;
          while (e < j && raw[e] != ';') ++e;
          v.push_back(e > k ? std::stol(raw.substr(k, e - k)) : 0);
          k = e + 1;
        }
        for (std::size_t k = 0; k < v.size(); ++k) {
          if (v[k] == 0 || v[k] == 39) fg = -1;
          else if (v[k] >= 30 && v[k] <= 37) fg = v[k] - 30;
          else if (v[k] >= 90 && v[k] <= 97) fg = v[k] - 90 + 8;
          else if ((v[k] == 38 || v[k] == 48) && k + 2 < v.size() && v[k + 1] == 5) {
            if (v[k] == 38) fg = v[k + 2];
            k += 2;
          } else if ((v[k] == 38 || v[k] == 48) && k + 4 < v.size() && v[k + 1] == 2) {
            if (v[k] == 38) fg = 0x1000000 | v[k + 2] << 16 | v[k + 3] << 8 | v[k + 4];
            k += 4;
          }
        }
      }
      i = j + 1;
      continue;
    }
    int len = 1;
    const char32_t ch = screen_test::utf8_at(raw, i, len);
    p.text.append(raw, i, static_cast<std::size_t>(len));
    i += static_cast<std::size_t>(len);
    p.rows.back().push_back({ch, fg});
  }
  return p;
}

// VGA yellow (the first curve of a panel) as any of the terminal colour forms.
bool yellow(long fg) { return fg == 11 || fg == 227 || fg == (0x1000000 | 0xFFFF55); }

class Tmux {
 public:
  Tmux(int cols, int rows, const std::string& command)
      : tmux_("tmux -L qvdsp-text-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_) + " "),
        dir_("text-tour") {
    ok_ = std::system((tmux_ + "-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " +
                       std::to_string(rows) + " 'env -u DISPLAY -u WAYLAND_DISPLAY " + command +
                       "; sleep 30'").c_str()) == 0;
  }
  ~Tmux() { std::system((tmux_ + "kill-server 2>/dev/null").c_str()); }
  bool ok() const { return ok_; }

  void type(const std::string& line) { std::system((tmux_ + "send-keys -t 0 -l '" + line + "'; " + tmux_ + "send-keys -t 0 Enter").c_str()); }

  // The pane once it shows `until` (or after five seconds).
  Pane pane_showing(const std::string& until) {
    Pane p;
    for (int i = 0; i < 50; ++i) {
      usleep(100000);
      const std::string file = (dir_.path / "pane.txt").string();
      if (std::system((tmux_ + "capture-pane -e -p -t 0 > " + file).c_str()) != 0) continue;
      std::ifstream in(file);
      p = parse_pane(std::string(std::istreambuf_iterator<char>(in), {}));
      if (p.text.find(until) != std::string::npos) break;
    }
    return p;
  }

 private:
  static inline int serial_ = 0;
  std::string tmux_;
  screen_test::TempDir dir_;
  bool ok_ = false;
};

struct Screen {
  const char* name;
  const char* exe;
  std::vector<std::string> keys;
  int box_lines;
  std::string first_line;  // of the box
  std::vector<std::string> titles;
  // At 80x24, with the box above the panels: what has room (a title is shortened by
  // words, laid flat or left out rather than written into another panel).
  std::vector<std::string> titles_80x24;
};

// The box: its frame whole, inside the pane, its first line in it, nothing else in it.
void expect_box_whole(const Pane& p, const Screen& s, int cols) {
  std::size_t top = 0, left = 0, right = 0;
  bool found = false;
  for (std::size_t r = 0; r < p.rows.size() && !found; ++r)
    for (std::size_t c = 0; c < p.rows[r].size(); ++c)
      if (p.at(r, c) == U'╔') {
        top = r, left = c, found = true;
        break;
      }
  ASSERT_TRUE(found) << "no box\n" << p.text;
  while (right < p.rows[top].size() && p.at(top, right) != U'╗') ++right;
  ASSERT_LT(right, static_cast<std::size_t>(cols)) << "the box's right edge inside the pane\n" << p.text;
  std::size_t bottom = top + 1;
  while (bottom < p.rows.size() && p.at(bottom, left) == U'║') ++bottom;
  ASSERT_EQ(bottom, top + static_cast<std::size_t>(s.box_lines) + 1) << "one row per line\n" << p.text;
  EXPECT_EQ(p.at(bottom, left), U'╚') << p.text;
  EXPECT_EQ(p.at(bottom, right), U'╝') << p.text;
  for (std::size_t r = top + 1; r < bottom; ++r) {
    EXPECT_EQ(p.at(r, left), U'║') << r << "\n" << p.text;
    EXPECT_EQ(p.at(r, right), U'║') << r << "\n" << p.text;
    for (std::size_t c = left + 1; c < right; ++c) EXPECT_FALSE(p.at(r, c) >= 0x2800 && p.at(r, c) <= 0x28FF) << "dots over the box\n" << p.text;
  }
  EXPECT_EQ(p.row(top + 1).substr(left + 2, s.first_line.size()), s.first_line) << p.text;
}

// TOUR_1 41's passband, 1.0 to 2.0 MHz at 0 dB: one row carries the curve's colour over
// the middle of the span between the numbers 1 and 2 of the frequency axis.
void expect_passband(const Pane& p) {
  int c1 = -1, c2 = -1;
  for (std::size_t r = 0; r < p.rows.size() && c2 < 0; ++r) {
    // The frequency numbers: 1 to 4 as words of one row, in order.
    std::string row(1, ' ');
    row += p.row(r);
    row += ' ';
    std::array<std::size_t, 4> at{};
    bool all = true;
    std::size_t from = 0;
    for (int d = 1; d <= 4 && all; ++d) {
      const std::string w = std::string(1, static_cast<char>('0' + d));
      std::size_t i = from;
      while ((i = row.find(w, i)) != std::string::npos && (std::isalnum(static_cast<unsigned char>(row[i - 1])) || row[i - 1] == '.' ||
                                                             std::isalnum(static_cast<unsigned char>(row[i + 1])) || row[i + 1] == '.'))
        ++i;
      all = i != std::string::npos;
      if (all) at[static_cast<std::size_t>(d - 1)] = i - 1, from = i + 1;
    }
    if (all) c1 = static_cast<int>(at[0]), c2 = static_cast<int>(at[1]);
  }
  ASSERT_GT(c2 - c1, 3) << "the frequency axis numbers\n" << p.text;
  const int a = c1 + (c2 - c1) / 4, b = c2 - (c2 - c1) / 4;
  int best = 0;
  for (std::size_t r = 0; r < p.rows.size(); ++r) {
    int n = 0;
    for (int c = a; c <= b; ++c) {
      const std::size_t cc = static_cast<std::size_t>(c);
      n += cc < p.rows[r].size() && p.at(r, cc) > 0x2800 && p.at(r, cc) <= 0x28FF && yellow(p.rows[r][cc].fg);
    }
    best = std::max(best, n);
  }
  EXPECT_EQ(best, b - a + 1) << "columns " << a << ".." << b << "\n" << p.text;
}

TEST(TextTours, BoxWholeTitlesReadablePassbandDrawn) {
  if (!have_tool("tmux")) GTEST_SKIP() << "tmux not installed";
  const Screen screens[] = {
      {"TOUR_1 41", QVDSP_TOUR1_EXE, {"4", "41"}, 13, "Power gain of a bandpass IIR filter designed with QVIIRD: a",
       {"Frequency (MHz)", "Power gain (dBgain)"}, {"Power gain"}},
      {"TOUR2 42", QVDSP_TOUR2_EXE, {"4", "42"}, 12, "Noise cancelling. Top: 128 samples of (1) x(k), the square wave.",
       {"Sample no. (k)", "x(k)", "y(k)", "e(k)"}, {"x(k)", "y(k)", "e(k)"}},
  };
  for (const auto& size : {std::array<int, 2>{80, 24}, {120, 40}, {200, 60}})
    for (const Screen& s : screens) {
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
      // 24-bit colours, so that the curve's colour reads back exactly.
      Tmux t(size[0], size[1], std::string("COLORTERM=truecolor ") + s.exe + " --screen=text");
      ASSERT_TRUE(t.ok());
      t.pane_showing("Enter a number:");
      t.type(s.keys[0]);
      t.pane_showing("Enter a number:");
      t.type(s.keys[1]);
      const Pane p = t.pane_showing(s.first_line);
      expect_box_whole(p, s, size[0]);
      for (const auto& title : size[1] == 24 ? s.titles_80x24 : s.titles) EXPECT_TRUE(p.reads(title)) << title << "\n" << p.text;
      if (std::string(s.name) == "TOUR_1 41") expect_passband(p);
      t.type("");
    }
}

}  // namespace
#endif
