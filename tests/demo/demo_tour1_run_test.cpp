// The real tour_1 driven through its standard input: the main menu and option 1 byte for
// byte, the plot screen written as a 640x480 PNG, and the stops on bad or missing input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/tour1/tour1.hpp"
#include "plot/stop.hpp"
#include "run_program.hpp"

namespace {

namespace fs = std::filesystem;
using demo_test::Result;
using demo_test::run_program;

std::string page(int first, int n) { return demo_test::written_page(tour1::lines(first), n); }

const std::string kTop = demo_test::kTwelveEmptyLines;
const std::string kPrompt = demo_test::kPrompt;
// Built from kTop and kPrompt, so it must stay below them: variables in one file are initialised
// in the order they are defined.
const std::string kMain = kTop + page(1, 14) + kPrompt;
const std::string kExit = demo_test::kExitLines;

// Gives a path that does not exist yet, so files from an earlier run cannot satisfy a test;
// run_program creates it. Each call needs its own name, or it would delete another test's files.
fs::path scratch(const std::string& name) {
  const fs::path p = fs::path(::testing::TempDir()) / ("tour1_run_" + name);
  fs::remove_all(p);
  return p;
}

TEST(Tour1Run, MainMenuLinesAreExact) {
  EXPECT_EQ(tour1::lines(1)[0], std::string(26, ' ') + "TOUR_1 - 02/16/95" + std::string(27, ' '));
  EXPECT_EQ(tour1::lines(1)[6].substr(0, 29), "After each plot, press ENTER.");
  const char* entries[] = {"1.  Show the square wave, x(k), used in demos 2, 3, & 5 below.",
                           "2.  Demonstrate the discrete transform.",
                           "3.  Demonstrate power spectrum and gain routines.",
                           "4.  Demonstrate filter design routines.",
                           "5.  Demonstrate filtering routines.", "6.  Exit."};
  for (int i = 0; i < 6; ++i) {
    const std::string_view line = tour1::lines(9)[i];
    EXPECT_EQ(line.substr(0, std::string_view(entries[i]).size()), entries[i]);
    // The last non-blank character must end the entry, so nothing but padding may follow the
    // expected text.
    EXPECT_EQ(line.find_last_not_of(' ') + 1, std::string_view(entries[i]).size());
  }
  for (const std::string_view line : tour1::text()) EXPECT_EQ(line.size(), 70u);
}

TEST(Tour1Run, OptionOneThenExit) {
  // 1 chooses the plot, the empty line is the ENTER that leaves the plot screen, and 6 exits.
  const Result r = run_program(TOUR1_EXE, "--screen=none", "1\n\n6\n", scratch("option1"));
  EXPECT_EQ(r.status, 0) << r.err;
  // The menu appears twice with nothing between, so the plot itself writes nothing to standard
  // output in this mode.
  EXPECT_EQ(r.out, kMain + kMain + kExit);
}

TEST(Tour1Run, OptionOneWritesTheScreenAsPng) {
  const fs::path dir = scratch("png");
  // Only dir is created beforehand; the program has to make the shots directory itself.
  const Result r = run_program(TOUR1_EXE, "--screen=png:" + dir.string() + "/shots", "1\n\n6\n", dir);
  // An assertion that ends the test, because the directory iterator below throws if shots was
  // never made.
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<fs::path> pngs;
  for (const auto& e : fs::directory_iterator(dir / "shots"))
    if (e.path().extension() == ".png") pngs.push_back(e.path());
  ASSERT_EQ(pngs.size(), 1u);
  EXPECT_NE(r.out.find(pngs[0].string() + "\n"), std::string::npos) << "its path on one line";
  // The IHDR chunk holds the width and height big-endian at bytes 16..23.
  const std::string png = demo_test::slurp(pngs[0]);
  ASSERT_GT(png.size(), 24u);
  // Without the unsigned casts a byte of 128 or more could be sign-extended and spoil the result.
  // 640 is stored as 0, 0, 2, 128, that is 2 * 256 + 128.
  auto be32 = [&](int at) {
    return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 | (unsigned char)png[at + 2] << 8 |
           (unsigned char)png[at + 3];
  };
  // Starts at 1 because the first byte of the PNG signature is not a letter.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(be32(16), 640);
  EXPECT_EQ(be32(20), 480);
}

TEST(Tour1Run, SubMenusReturnAndEnd) {
  // 2 then 24 goes back to the main menu (with its twelve empty lines); 5 then 55 ends.
  const Result r = run_program(TOUR1_EXE, "--screen=none", "2\n24\n5\n55\n", scratch("submenu"));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string sub2 = page(26, 7) + kPrompt;
  const std::string sub5 = page(50, 10) + kPrompt;
  // The sub-menus come without the twelve empty lines. 55 ends the program straight from the
  // sub-menu, so no third main menu precedes the exit lines.
  EXPECT_EQ(r.out, kMain + sub2 + kMain + sub5 + kExit);
}

TEST(Tour1Run, UnreadableAnswerStopsWithStatusOne) {
  const Result r = run_program(TOUR1_EXE, "--screen=none", "abc\n", scratch("abc"));
  EXPECT_EQ(r.status, 1);
  // Has to hold before going on: substr below throws if the output is shorter than the menu.
  ASSERT_EQ(r.out.substr(0, kMain.size()), kMain);
  const std::string rest = r.out.substr(kMain.size());
  EXPECT_NE(rest.find("\"abc\""), std::string::npos) << rest;
  EXPECT_EQ(rest.find("Exiting"), std::string::npos);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << "one line";
}

TEST(Tour1Run, EndOfInputStopsWithStatusOne) {
  const Result empty = run_program(TOUR1_EXE, "--screen=none", "", scratch("eof"));
  EXPECT_EQ(empty.status, 1);
  // The menu ends in a prompt without a line end, so a newline comes before the message to put it
  // on its own line.
  EXPECT_EQ(empty.out, kMain + "\n" + plot::kEndOfInput + "\n");

  // End of input while the plot screen waits for ENTER.
  const Result plot = run_program(TOUR1_EXE, "--screen=none", "1\n", scratch("eof_plot"));
  EXPECT_EQ(plot.status, 1);
  EXPECT_NE(plot.out.find(plot::kEndOfInput), std::string::npos);
}

TEST(Tour1Run, CommandLine) {
  const Result help = run_program(TOUR1_EXE, "--help", "", scratch("help"));
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--screen=MODE"), std::string::npos);
  const Result version = run_program(TOUR1_EXE, "--version", "", scratch("version"));
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("tour_1"), std::string::npos);
  const Result bad = run_program(TOUR1_EXE, "--bogus", "", scratch("bogus"));
  // Status 2 marks a command-line error, apart from the 1 of a stop during the run. Empty standard
  // output shows that the menu was never reached.
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("--bogus"), std::string::npos);
  // --screen without its mode names what is missing, not an unknown option.
  for (const std::string args : {"--screen", "--screen=", "--screen ''"}) {
    SCOPED_TRACE(args);
    // The 6 would let a program that wrongly reached the menu exit with 0, so the status check
    // tells the two cases apart.
    const Result r = run_program(TOUR1_EXE, args, "6\n", scratch("screen_alone"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--screen needs a mode"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
  }
}

}  // namespace
