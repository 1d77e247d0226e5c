// The presenters that need no terminal or display: the mode parsing, none and png,
// how they read ENTER and end of input, and PNG files decoded back to pixels.
#include "screen/presenter.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <set>
#include <vector>

#include "screen/png.hpp"
#include "screen/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using screen::Framebuffer;

TEST(MakePresenter, ModesAndRefusals) {
  const auto dir = screen_test::TempDir("modes");
  const struct {
    std::string mode;
    bool made;
    std::string error_has;
  } cases[] = {
      {"none", true, ""},
      {"png", screen::png_available(), "PNG"},
      {"png:" + dir.path.string(), screen::png_available(), "PNG"},
      {"auto", true, ""},
      {"png:" + (dir.path / "made" / "here").string(), screen::png_available(), "PNG"},
      {"png:" + (dir.path / "file" / "below").string(), false, "cannot make the directory"},
      {"bogus", false, "unknown screen mode 'bogus'"},
      {"", false, "unknown screen mode"},
      {"PNG", false, "unknown"},
      {"none:x", false, "unknown"},
  };
  std::ofstream(dir.path / "file") << "a file, not a directory";
  for (const auto& c : cases) {
    SCOPED_TRACE("mode \"" + c.mode + "\"");
    std::string error = "stale";
    auto p = screen::make_presenter(c.mode, error);
    EXPECT_EQ(p != nullptr, c.made);
    if (c.made) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error_has), std::string::npos) << error;
    }
  }
  if (screen::png_available()) {
    EXPECT_TRUE(fs::is_directory(dir.path / "made" / "here"));
  }
}

// ENTER is one line of input, discarded whatever its length; only an input that has
// ended before the line starts counts as end of input.
TEST(NonePresenter, ReadsOneLinePerScreenAndReportsEndOfInput) {
  std::string error;
  auto p = screen::make_presenter("none", error);
  ASSERT_TRUE(p);
  Framebuffer fb;
  const std::string long_line(1 << 20, 'x');
  std::istringstream in("typed before enter\n\n" + long_line + "\nnext answer\nlast");
  std::ostringstream out;
  EXPECT_TRUE(p->show_and_wait(fb, in, out));
  EXPECT_TRUE(p->show_and_wait(fb, in, out));  // an empty line is ENTER
  EXPECT_TRUE(p->show_and_wait(fb, in, out));  // so is a very long one, read whole
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "next answer");
  EXPECT_TRUE(p->show_and_wait(fb, in, out));   // a last line without its newline
  EXPECT_FALSE(p->show_and_wait(fb, in, out));  // then the input has ended
  EXPECT_EQ(out.str(), "");                     // none draws and says nothing

  std::istringstream empty("");
  EXPECT_FALSE(p->show_and_wait(fb, empty, out));
}

#ifdef QVDSP_TEST_HAVE_PNG

TEST(PngPresenter, NumberedFilesPathOnOneLineThenEnter) {
  const auto dir = screen_test::TempDir("numbered");
  std::string error;
  auto p = screen::make_presenter("png:" + dir.path.string(), error);
  ASSERT_TRUE(p) << error;
  Framebuffer fb;
  fb.clear(1);
  std::istringstream in("\nrest\n");
  std::ostringstream out;
  EXPECT_TRUE(p->show_and_wait(fb, in, out));
  fb.clear(4);
  EXPECT_TRUE(p->show_and_wait(fb, in, out));  // "rest" is taken as ENTER
  EXPECT_FALSE(p->show_and_wait(fb, in, out));  // written, then end of input
  const std::string first = (dir.path / "qvdsp-0001.png").string();
  const std::string second = (dir.path / "qvdsp-0002.png").string();
  const std::string third = (dir.path / "qvdsp-0003.png").string();
  EXPECT_EQ(out.str(), first + "\n" + second + "\n" + third + "\n");
  EXPECT_EQ(screen_test::read_png(first).rgb.front().b, 170);  // blue background
  EXPECT_EQ(screen_test::read_png(second).rgb.front().r, 170);  // red background
  EXPECT_TRUE(fs::exists(third));
}

// The numbers go on after the highest qvdsp-N.png already there, N of any number of
// digits: an earlier run's files are never overwritten. Names that only look alike do
// not count. Past 9999 the numbers take the digits they need.
TEST(PngPresenter, NumberingGoesOnAfterTheFilesAlreadyThere) {
  const std::vector<std::string> decoys = {"qvdsp-0099.png.txt", "qvdsp-12x.png", "other-0500.png",
                                           "qvdsp-.png", "qvdsp--5.png", "qvdsp-+7.png", "qvdsp-0030"};
  const struct {
    const char* name;
    std::vector<std::string> there;
    std::string first, second;  // the files written next, the second after first+12 appeared
  } cases[] = {
      {"four digits", {"qvdsp-0007.png", "qvdsp-0003.png"}, "0008", "0021"},
      {"nine digits, then ten", {"qvdsp-999999999.png", "qvdsp-0005.png"}, "1000000000", "1000000013"},
      {"ten digits", {"qvdsp-1000000000.png"}, "1000000001", "1000000014"},
      {"beyond 64 bits", {"qvdsp-99999999999999999999.png", "qvdsp-1234567890.png"},
       "100000000000000000000", "100000000000000000013"},
      {"leading zeros", {"qvdsp-000000000000000000042.png"}, "0043", "0056"},
  };
  // first + 12, as decimal digits.
  const auto plus12 = [](std::string n) {
    int carry = 12;
    for (std::size_t i = n.size(); i-- > 0 && carry > 0;) {
      const int d = n[i] - '0' + carry;
      n[i] = static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    return carry > 0 ? std::to_string(carry) + n : n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = screen_test::TempDir("again");
    for (const auto& name : c.there) std::ofstream(dir.path / name) << "earlier";
    for (const auto& name : decoys) std::ofstream(dir.path / name) << "earlier";
    std::string error;
    auto p = screen::make_presenter("png:" + dir.path.string(), error);
    ASSERT_TRUE(p) << error;
    Framebuffer fb;
    std::istringstream in("\n\n");
    std::ostringstream out;
    EXPECT_TRUE(p->show_and_wait(fb, in, out));
    std::ofstream(dir.path / ("qvdsp-" + plus12(c.first) + ".png")) << "written meanwhile";
    EXPECT_TRUE(p->show_and_wait(fb, in, out));
    EXPECT_EQ(out.str(), (dir.path / ("qvdsp-" + c.first + ".png")).string() + "\n" +
                             (dir.path / ("qvdsp-" + c.second + ".png")).string() + "\n");
    for (const auto& name : c.there) {
      std::ifstream earlier(dir.path / name);
      std::string text;
      std::getline(earlier, text);
      EXPECT_EQ(text, "earlier") << name;
    }
    EXPECT_FALSE(p->failed());
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++files;
    EXPECT_EQ(files, c.there.size() + decoys.size() + 3) << "no temporary file left";
  }
}

// A signal that ends the program while a PNG is written removes the temporary file: a
// child writes with a file size limit, so that its write fails with SIGXFSZ in the middle
// of the file, whose handler sends the program SIGTERM, as a user might at that moment.
TEST(Png, FatalSignalWhileWritingLeavesNoTemporaryFile) {
  const auto dir = screen_test::TempDir("signal");
  const std::string path = (dir.path / "qvdsp-0001.png").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    screen::handle_terminal_signals();
    struct sigaction sa {};
    sa.sa_handler = [](int) { raise(SIGTERM); };
    sigemptyset(&sa.sa_mask);
    sigaction(SIGXFSZ, &sa, nullptr);
    const rlimit limit{64, 64};  // the signature and the header, not the palette
    setrlimit(RLIMIT_FSIZE, &limit);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    Framebuffer fb;
    std::string error;
    screen::write_png(fb, path, error);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143) << "ended by SIGTERM during the write";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

// Without a directory the files go to the working directory, named without a prefix.
TEST(PngPresenter, DefaultsToTheWorkingDirectory) {
  const auto dir = screen_test::TempDir("cwd");
  const auto old = fs::current_path();
  fs::current_path(dir.path);
  std::string error;
  auto p = screen::make_presenter("png", error);
  ASSERT_TRUE(p) << error;
  Framebuffer fb;
  std::istringstream in("\n");
  std::ostringstream out;
  EXPECT_TRUE(p->show_and_wait(fb, in, out));
  fs::current_path(old);
  EXPECT_EQ(out.str(), "qvdsp-0001.png\n");
  EXPECT_TRUE(fs::exists(dir.path / "qvdsp-0001.png"));
}

// A file that cannot be written is reported on the path's line; ENTER is still read.
TEST(PngPresenter, UnwritableFileIsSaidAndEnterStillRead) {
  auto dir = std::make_unique<screen_test::TempDir>("gone");
  std::string error;
  auto p = screen::make_presenter("png:" + dir->path.string(), error);
  ASSERT_TRUE(p) << error;
  const std::string where = dir->path.string();
  dir.reset();  // the directory disappears after the mode was accepted
  Framebuffer fb;
  std::istringstream in("\nnext\n");
  std::ostringstream out;
  EXPECT_TRUE(p->show_and_wait(fb, in, out));
  EXPECT_EQ(out.str().rfind("cannot write " + where + "/qvdsp-0001.png: ", 0), 0u) << out.str();
  EXPECT_TRUE(p->failed()) << "the run's status will say so";
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "next");
}

// Decoded by libpng, the file is the framebuffer seen through the VGA palette,
// stored as a 16-entry palette image.
TEST(Png, RoundTripThroughThePalette) {
  Framebuffer fb;
  screen_test::draw_scene(fb);
  const auto dir = screen_test::TempDir("roundtrip");
  const std::string path = (dir.path / "scene.png").string();
  std::string error;
  ASSERT_TRUE(screen::write_png(fb, path, error)) << error;
  const auto img = screen_test::read_png(path);
  ASSERT_TRUE(img.ok) << img.error;
  EXPECT_TRUE(img.colormapped);
  EXPECT_EQ(img.colormap_entries, 16u);
  ASSERT_EQ(img.width, screen::kWidth);
  ASSERT_EQ(img.height, screen::kHeight);
  const auto& pal = screen::vga_palette();
  std::set<int> colours;
  for (int y = 0; y < screen::kHeight; ++y)
    for (int x = 0; x < screen::kWidth; ++x) {
      const auto want = pal[fb.pixel(x, y)];
      const auto got = img.rgb[y * screen::kWidth + x];
      ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << x << "," << y;
      colours.insert(fb.pixel(x, y));
    }
  EXPECT_EQ(colours.size(), 16u) << "the scene uses every colour";
}

// The scene against its committed image; QVDSP_UPDATE_GOLDEN=1 rewrites the image,
// and a mismatch leaves a diff image (differing pixels white on black) beside the test.
TEST(Png, GoldenScene) {
  Framebuffer fb;
  screen_test::draw_scene(fb);
  const std::string golden = std::string(QVDSP_SCREEN_GOLDEN_DIR) + "/scene.png";
  std::string error;
  if (const char* u = std::getenv("QVDSP_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    ASSERT_TRUE(screen::write_png(fb, golden, error)) << error;
    GTEST_SKIP() << "golden image rewritten: " << golden;
  }
  const auto img = screen_test::read_png(golden);
  ASSERT_TRUE(img.ok) << img.error << " (run with QVDSP_UPDATE_GOLDEN=1 to create it)";
  const auto& pal = screen::vga_palette();
  Framebuffer diff;
  diff.clear(0);
  int differing = 0;
  for (int y = 0; y < screen::kHeight; ++y)
    for (int x = 0; x < screen::kWidth; ++x) {
      const auto want = img.rgb[y * screen::kWidth + x];
      const auto got = pal[fb.pixel(x, y)];
      if (got.r != want.r || got.g != want.g || got.b != want.b) {
        ++differing;
        diff.set_pixel(x, y, 15);
      }
    }
  if (differing) screen::write_png(diff, "screen-golden-diff.png", error);
  EXPECT_EQ(differing, 0) << "see screen-golden-diff.png in " << fs::current_path();
}

#endif  // QVDSP_TEST_HAVE_PNG

}  // namespace
