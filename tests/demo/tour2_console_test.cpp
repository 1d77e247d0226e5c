// The real tour2 driven through its standard input with --screen=none: its pages and
// entries, every menu and demonstration, the exits, repeated pages, and the stops.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo/tour2/tour2.hpp"
#include "plot/stop.hpp"
#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;
using demo_test::Result;
using demo_test::run_program;

std::string trimmed(std::string_view s) {
  const auto end = s.find_last_not_of(' ');
  return std::string(s.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string page(int first, int n) { return demo_test::written_page(tour2::lines(first), n); }

const std::string kTop = demo_test::kTwelveEmptyLines;
const std::string kPrompt = demo_test::kPrompt;
const std::string kMainPage = page(1, 17) + kPrompt;
const std::string kMain = kTop + kMainPage;
const std::string kSub = page(51, 7) + kPrompt;
const std::string kExit = demo_test::kExitLines;

fs::path scratch(const std::string& name) {
  const fs::path p = fs::path(::testing::TempDir()) / ("tour2_run_" + name);
  fs::remove_all(p);
  return p;
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(Tour2Pages, MenusAndQuotedLinesAreExact) {
  ASSERT_EQ(tour2::text().size(), 148u);
  for (const std::string_view line : tour2::text()) EXPECT_EQ(line.size(), 70u);
  EXPECT_EQ(tour2::lines(1)[0], std::string(27, ' ') + "TOUR2 - 02/07/95" + std::string(27, ' '));
  EXPECT_EQ(trimmed(tour2::lines(1)[6]), "After each plot, press ENTER.");
  EXPECT_EQ(trimmed(tour2::lines(1)[7]), "");
  const struct {
    int first;
    std::vector<std::string> lines;
  } kQuoted[] = {
      {9,
       {"1.  Show the square wave, x(k), used in demos 4 and 8 below.", "2.  Demonstrate fast correlation.",
        "3.  Demonstrate digital interpolation.", "4.  Demonstrate least-squares routines.",
        "5.  Demonstrate parameter estimation.", "6.  Illustrate windows.",
        "7.  Demonstrate a Hilbert transformer.", "8.  Demonstrate adaptive filtering.", "9.  Exit."}},
      {51,
       {"The least-squares options are as follows:", "", "41. Least-squares fit of a poynomial to data.",
        "42. Least-squares noise cancelling.", "43. Least-squares prediction.", "44. Exit to main menu.",
        "45. Exit to monitor."}},
      {50, {"After execution, x(1)....x(80) are plotted."}},
      {103,
       {"The results are as follows:", "  Avg   =  2.42", "  Sigma =  3.66", "  xmin  = -0.79 at i1 = 64",
        "  xmax  =  9.57 at i2 = 14", "  t0    =  1.00", "  t10   =  1.60", "  t90   =  9.58",
        "  t100  = 14.00"}},
  };
  for (const auto& q : kQuoted)
    for (std::size_t i = 0; i < q.lines.size(); ++i)
      EXPECT_EQ(trimmed(tour2::lines(q.first)[i]), q.lines[i]) << "line " << q.first + i;
  // The second box of option 5 stands left of its panel's y title: at most 33 columns of text.
  for (int l = 103; l <= 111; ++l) EXPECT_LE(trimmed(tour2::lines(l)[0]).size(), 33u) << "line " << l;
}

// Scripted runs through every menu and demonstration, each transcript compared whole:
// twelve empty lines before each main-menu page and never before a sub-menu page; an
// answer out of range writes its page again; 44 goes back to the main menu, 45 and 9 end.
TEST(Tour2Run, EveryMenuAndDemonstration) {
  const struct {
    const char* name;
    const char* input;
    std::string out;
  } kRuns[] = {
      {"singles", "1\n\n2\n\n3\n\n5\n\n6\n\n7\n\n8\n\n9\n", repeat(kMain, 8) + kExit},
      {"submenu", "4\n41\n\n42\n\n43\n\n44\n9\n", kMain + repeat(kSub, 4) + kMain + kExit},
      {"monitor", "4\n45\n", kMain + kSub + kExit},
      {"out_of_range", "0\n10\n-4\n4\n3\n46\n40\n45\n", kMain + repeat(kMainPage, 3) + repeat(kSub, 4) + kExit},
      {"twice_41", "4\n41\n\n41\n\n45\n", kMain + repeat(kSub, 3) + kExit},
      {"list_directed", "/\n\n  4, 9\n41 42\n\n44\n 9\n", kMain + kMainPage + repeat(kSub, 2) + kMain + kExit},
  };
  for (const auto& r : kRuns) {
    SCOPED_TRACE(r.name);
    const Result got = run_program(TOUR2_EXE, "--screen=none", r.input, scratch(r.name));
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, r.out);
    EXPECT_EQ(got.err, "");
  }
}

TEST(Tour2Run, BadOrMissingInputStops) {
  {
    const Result r = run_program(TOUR2_EXE, "--screen=none", "abc\n", scratch("abc"));
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.out.substr(0, kMain.size()), kMain);
    const std::string rest = r.out.substr(kMain.size());
    EXPECT_NE(rest.find("abc"), std::string::npos) << "the line shows what was typed: " << rest;
    EXPECT_EQ(rest.find('\n'), rest.size() - 1) << "one line";
  }
  {
    // Input ends inside the sub-menu, then at a plot screen waiting for ENTER.
    for (const char* input : {"4\n", "2\n"}) {
      SCOPED_TRACE(input);
      const Result r = run_program(TOUR2_EXE, "--screen=none", input, scratch("eof"));
      EXPECT_EQ(r.status, 1);
      const std::string tail = std::string(plot::kEndOfInput) + "\n";
      ASSERT_GE(r.out.size(), tail.size());
      EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    }
  }
}

// Standard output that cannot be written ends TOUR2 too with a message and status 1.
TEST(Tour2Run, OutputThatCannotBeWrittenEndsWithStatusOne) {
  const fs::path dir = scratch("full");
  fs::create_directories(dir);
  const std::string line = "cd '" + dir.string() + "' && printf '1\\n\\n9\\n' | '" + std::string(TOUR2_EXE) +
                           "' --screen=none > /dev/full 2> stderr.txt";
  const int raw = std::system(line.c_str());
  ASSERT_TRUE(raw != -1 && WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(demo_test::slurp(dir / "stderr.txt"), "tour2: cannot write to standard output: No space left on device\n");
}

}  // namespace
