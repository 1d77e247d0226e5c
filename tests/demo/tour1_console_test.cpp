// The real tour_1 driven through every menu and every demonstration with scripted
// input: whole transcripts compared byte for byte, and the sub-menu entries; output
// that cannot be written (a full device, a file-size limit, a pipe without reader).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo/tour1/tour1.hpp"
#include "run_program.hpp"
#include "screen/png.hpp"

namespace {

namespace fs = std::filesystem;
using demo_test::Result;
using demo_test::run_program;

// A page as GETOPT writes it, then the prompt.
std::string page(int first, int n) {
  return demo_test::written_page(tour1::lines(first), n) + demo_test::kPrompt;
}

const std::string kTop = demo_test::kTwelveEmptyLines;
const std::string kMenu = page(1, 14);  // the main-menu page again, after an answer out of range
const std::string kMain = kTop + kMenu;
const std::string kSub2 = page(26, 7), kSub3 = page(33, 6), kSub4 = page(39, 11), kSub5 = page(50, 10);
const std::string kExit = demo_test::kExitLines;

std::string times(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

fs::path scratch(const std::string& name) {
  const fs::path p = fs::path(::testing::TempDir()) / ("tour1_console_" + name);
  fs::remove_all(p);
  return p;
}

TEST(Tour1Console, SubMenuEntriesAreExact) {
  const struct {
    int line;
    const char* text;
  } entries[] = {
      {26, "The discrete transform options are as follows:"},
      {28, "21. Demonstration of the MATLAB FFT function."},
      {29, "22. Demonstration of the DFT component function, QVCOMP."},
      {30, "23. Demonstration of the chirp-z transform using QVCHRP."},
      {31, "24. Exit to main menu."},
      {32, "25. Exit to monitor."},
      {33, "The power spectrum and gain options are as follows:"},
      {35, "31. Power spectrum of x(k) using QVPOWR."},
      {36, "32. Amplitude gain of a digital filter using QVGAIN."},
      {37, "33. Exit to main menu."},
      {38, "34. Exit to monitor."},
      {46, "41. IIR filter design using QVIIRD."},
      {47, "42. FIR filter design using QVFIRD."},
      {48, "43. Exit to main menu."},
      {49, "44. Exit to monitor."},
      {55, "51. Filter x(k) using QVFILT with a lowpass FIR filter."},
      {56, "52. Filter x(k) using QVFILT with a lowpass IIR filter."},
      {57, "53. Produce a step-function response using QVRESP."},
      {58, "54. Exit to main menu."},
      {59, "55. Exit to monitor."},
  };
  for (const auto& e : entries) {
    std::string want = e.text;
    want.resize(70, ' ');
    EXPECT_EQ(tour1::lines(e.line)[0], want) << "line " << e.line;
  }
  // The blank line before each page's entries.
  for (int line : {27, 34, 45, 54}) EXPECT_EQ(tour1::lines(line)[0], std::string(70, ' ')) << line;
}

TEST(Tour1Console, EveryMenuAndEveryDemonstration) {
  // Each demonstration's plot screen closes with ENTER (an empty line); after it the
  // same sub-menu comes again, without the twelve empty lines, which only the main
  // menu gets.
  const std::string input =
      "2\n21\n\n22\n\n23\n\n24\n"
      "3\n31\n\n32\n\n33\n"
      "4\n41\n\n42\n\n43\n"
      "5\n51\n\n52\n\n53\n\n54\n"
      "6\n";
  const Result r = run_program(TOUR1_EXE, "--screen=none", input, scratch("tour"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kMain + times(kSub2, 4) + kMain + times(kSub3, 3) + kMain + times(kSub4, 3) +
                       kMain + times(kSub5, 4) + kMain + kExit);
}

TEST(Tour1Console, ExitsAndAnswersOutOfRange) {
  const struct {
    const char* name;
    const char* input;
    std::string out;
  } cases[] = {
      {"25 ends from sub-menu 2", "2\n25\n", kMain + kSub2 + kExit},
      {"34 ends from sub-menu 3", "3\n34\n", kMain + kSub3 + kExit},
      {"44 ends from sub-menu 4", "4\n44\n", kMain + kSub4 + kExit},
      {"55 ends after a demonstration", "5\n53\n\n55\n", kMain + kSub5 + kSub5 + kExit},
      {"33 and 43 return to the main menu", "3\n33\n4\n43\n6\n",
       kMain + kSub3 + kMain + kSub4 + kMain + kExit},
      {"main menu 0 and 7", "0\n7\n6\n", kMain + kMenu + kMenu + kExit},
      {"sub-menu 2: 3, 20 and 26", "2\n3\n20\n26\n25\n", kMain + times(kSub2, 4) + kExit},
      {"sub-menu 3: 3 and 35", "3\n3\n35\n34\n", kMain + times(kSub3, 3) + kExit},
      {"sub-menu 4: 40 and 45", "4\n40\n45\n44\n", kMain + times(kSub4, 3) + kExit},
      {"sub-menu 5: 50 and 56", "5\n50\n56\n55\n", kMain + times(kSub5, 3) + kExit},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = run_program(TOUR1_EXE, "--screen=none", c.input, scratch(std::to_string(i++)));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(Tour1Console, EveryDemonstrationWritesOnePng) {
  if (!screen::png_available()) GTEST_SKIP() << "built without libpng";
  const fs::path dir = scratch("png");
  fs::create_directories(dir / "shots");
  const std::string input =
      "2\n21\n\n22\n\n23\n\n24\n3\n31\n\n32\n\n33\n4\n41\n\n42\n\n43\n5\n51\n\n52\n\n53\n\n55\n";
  const Result r = run_program(TOUR1_EXE, "--screen=png:" + (dir / "shots").string(), input, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<fs::path> pngs;
  for (const auto& e : fs::directory_iterator(dir / "shots"))
    if (e.path().extension() == ".png") pngs.push_back(e.path());
  EXPECT_EQ(pngs.size(), 10u);
  for (const fs::path& p : pngs) {
    EXPECT_NE(r.out.find(p.string() + "\n"), std::string::npos) << p;
    EXPECT_EQ(demo_test::slurp(p).substr(1, 3), "PNG") << p;
  }
}

// Runs a shell command line in dir; its exit status.
int run_shell(const std::string& line, const fs::path& dir) {
  fs::create_directories(dir);
  const int raw = std::system(("cd '" + dir.string() + "' && " + line).c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Standard output that cannot be written (a full device) ends the program with a
// message on standard error and status 1: in the dialogue, for --help and --version,
// and in png mode (which then leaves no file).
TEST(Tour1Console, OutputThatCannotBeWrittenEndsWithStatusOne) {
  const std::string exe = TOUR1_EXE;
  const struct {
    const char* name;
    std::string args;
  } cases[] = {
      {"dialogue", "--screen=none"}, {"help", "--help"}, {"version", "--version"}, {"png", "--screen=png:shots"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch("full" + std::to_string(i++));
    fs::create_directories(dir / "shots");
    const int status =
        run_shell("printf '1\\n\\n6\\n' | '" + exe + "' " + c.args + " > /dev/full 2> stderr.txt", dir);
    EXPECT_EQ(status, 1);
    const std::string err = demo_test::slurp(dir / "stderr.txt");
    EXPECT_EQ(err, "tour_1: cannot write to standard output: No space left on device\n");
    EXPECT_TRUE(fs::is_empty(dir / "shots"));
  }
}

// A PNG that cannot be written whole (here: over the file-size limit) leaves no file,
// neither truncated nor temporary, is said on its line, and the run ends with status 1.
TEST(Tour1Console, PngOverTheFileSizeLimitLeavesNoFile) {
  if (!screen::png_available()) GTEST_SKIP() << "built without libpng";
  const fs::path dir = scratch("fsize");
  fs::create_directories(dir / "shots");
  // The limit holds only for the program (a plot screen is some 6 KB); its standard
  // output goes through a pipe, which no limit applies to.
  const int status = run_shell("(trap '' XFSZ; ulimit -f 4; printf '1\\n\\n6\\n' | '" + std::string(TOUR1_EXE) +
                                   "' --screen=png:shots; echo $? > status.txt) | cat > stdout.txt",
                               dir);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(demo_test::slurp(dir / "status.txt"), "1\n");
  const std::string out = demo_test::slurp(dir / "stdout.txt");
  EXPECT_NE(out.find("cannot write shots/qvdsp-0001.png: File too large\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Exiting -- adios."), std::string::npos) << "the run goes on";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir / "shots")) left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

// A display that cannot be used: the automatic choice goes on to the terminal (here:
// none) and nothing the display libraries say while it looks reaches standard error.
TEST(Tour1Console, UnusableDisplayLeavesStandardErrorClean) {
  const fs::path dir = scratch("no_display");
  fs::create_directories(dir);
  std::ofstream(dir / "stdin.txt") << "1\n\n6\n";
  // Under AddressSanitizer the leak check stays off: SDL's D-Bus library keeps a buffer.
  const int status = run_shell("env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:98765 "
                               "ASAN_OPTIONS=detect_leaks=0 '" +
                                   std::string(TOUR1_EXE) + "' < stdin.txt > stdout.txt 2> stderr.txt",
                               dir);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(demo_test::slurp(dir / "stderr.txt"), "");
  EXPECT_NE(demo_test::slurp(dir / "stdout.txt").find("Exiting -- adios."), std::string::npos);
}

// Standard output a pipe whose reader has gone: the program ends at its first write with
// 141 (128 + SIGPIPE), as the shell would report it for any program.
TEST(Tour1Console, ReaderGoneEndsWith141) {
  const fs::path dir = scratch("pipe");
  fs::create_directories(dir);
  std::ofstream(dir / "stdin.txt") << "1\n\n6\n";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ::close(fds[0]);  // no reader at all
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const int in = ::open((dir / "stdin.txt").c_str(), O_RDONLY);
    dup2(in, STDIN_FILENO);
    signal(SIGPIPE, SIG_DFL);
    execl(TOUR1_EXE, TOUR1_EXE, "--screen=none", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const int shell_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  EXPECT_EQ(shell_status, 141);
}

}  // namespace
