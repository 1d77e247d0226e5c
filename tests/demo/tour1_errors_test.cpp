// TOUR_1's library error checks. With the built-in arguments no routine fails, so this
// test links its own stand-ins of the five checked routines (they take the place of the
// library's at link time) and makes one of them report an error: the demonstration
// must stop with its call site's line before it opens the plot screen.
#include <gtest/gtest.h>

#include <string>

#include "demo/tour1/tour1.hpp"
#include "support/recording_kit.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace {

// The error code each stand-in returns (0: success).
struct Codes {
  int qviird = 0, qvfird = 0, qvfirl = 0, qvfilt = 0, qvcflt = 0;
};
Codes codes;

}  // namespace

void qviird(int, int, int Ns, int Ls, float, float, float, float, float, float* b, float* a,
            int& ierror) noexcept {
  for (int i = 0; i < (Ls + 1) * Ns; ++i) b[i] = i % (Ls + 1) == 0 ? 1.0f : 0.0f;
  for (int i = 0; i < Ls * Ns; ++i) a[i] = 0.0f;
  ierror = codes.qviird;
}
void qvfird(int L, int, float, float, int, float* b, int& ierror) noexcept {
  for (int i = 0; i <= L; ++i) b[i] = i == 0 ? 1.0f : 0.0f;
  ierror = codes.qvfird;
}
void qvfirl(int L, float, int, float* b, int& ierror) noexcept {
  for (int i = 0; i <= L; ++i) b[i] = i == 0 ? 1.0f : 0.0f;
  ierror = codes.qvfirl;
}
void qvfilt(const float*, const float*, int, int, float*, int, float*, float*, int& ierror) noexcept {
  ierror = codes.qvfilt;
}
void qvcflt(const float*, const float*, int, int, float*, int, float*, float*, int& ierror) noexcept {
  ierror = codes.qvcflt;
}

namespace {

TEST(Tour1Errors, EachCheckedCallStopsWithItsLine) {
  const struct {
    const char* name;
    void (*option)();
    int Codes::*failing;
    int code;
    const char* line;
  } cases[] = {
      {"41 design", tour1::option41, &Codes::qviird, 7, "qviird error."},
      {"42 design", tour1::option42, &Codes::qvfird, 4, "qvfird error."},
      {"51 design", tour1::option51, &Codes::qvfirl, 3, "qvfirl error."},
      {"51 filtering", tour1::option51, &Codes::qvfilt, 1, "qvfilt error."},
      {"52 design", tour1::option52, &Codes::qviird, 23, "qviird error."},
      {"52 filtering", tour1::option52, &Codes::qvcflt, 2, "qvcflt error."},
      {"53 design", tour1::option53, &Codes::qviird, 6, "qviird error."},
  };
  kit::RecordingKit kit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tour1::reset_state();
    plot::reset_state();
    plot::use_kit(kit);
    kit.clear();
    codes = Codes{};
    codes.*c.failing = c.code;
    std::string line = "(no stop)";
    try {
      c.option();
    } catch (const plot::ProgramStop& stop) {
      line = stop.line;
    }
    EXPECT_EQ(line, c.line);
    EXPECT_TRUE(kit.log.empty()) << "the plot screen is never opened";
  }
}

}  // namespace
