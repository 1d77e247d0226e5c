// TOUR2's library error checks. With the built-in arguments no routine fails, so this
// test links its own stand-ins of the eight checked routines (they take the place of the
// library's at link time) and makes them report codes: each demonstration must stop with
// its call site's line, at the point where it tests the code, and where two codes are
// summed (options 42 and 43) either one alone must stop it.
#include <gtest/gtest.h>

#include <string>

#include "demo/tour2/tour2.hpp"
#include "support/recording_kit.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace {

// The codes the stand-ins return, by call (qvcorr is called twice in option 42), and the
// number of calls made.
struct Codes {
  int qvcorr[2] = {0, 0};
  int qvzint = 0, qvnorm = 0, qvsolv = 0, qvlevs = 0, qvdurb = 0, qvfilt = 0, qvnlms = 0;
};
Codes codes;
struct Calls {
  int qvcorr = 0, qvsolv = 0, qvlevs = 0, qvdurb = 0;
};
Calls calls;

}  // namespace

void qvcorr(float*, float*, int, int, int, int& ierror) noexcept {
  ierror = codes.qvcorr[calls.qvcorr++ % 2];
}
void qvzint(float*, int, int, float, int& Ni, int& ierror) noexcept {
  Ni = 80;
  ierror = codes.qvzint;
}
void qvnorm(const float*, const float*, int, int, float*, float*, int& ierror) noexcept {
  ierror = codes.qvnorm;
}
void qvsolv(float*, float*, int, float* b, int& ierror) noexcept {
  ++calls.qvsolv;
  b[0] = 4.0f, b[1] = -4.0f, b[2] = 1.0f;
  ierror = codes.qvsolv;
}
void qvlevs(const float*, const float*, int, float* b, float*, int& ierror) noexcept {
  ++calls.qvlevs;
  b[0] = b[1] = b[2] = 0.0f;
  ierror = codes.qvlevs;
}
void qvdurb(const float*, int, float* b, int& ierror) noexcept {
  ++calls.qvdurb;
  b[0] = b[1] = b[2] = 0.0f;
  ierror = codes.qvdurb;
}
void qvfilt(const float*, const float*, int, int, float*, int, float*, float*, int& ierror) noexcept {
  ierror = codes.qvfilt;
}
void qvnlms(float*, int, const float*, float*, int, float, float&, float, float*, int& ierror) noexcept {
  ierror = codes.qvnlms;
}

namespace {

TEST(Tour2Errors, EachCheckedCallStopsWithItsLine) {
  const struct {
    const char* name;
    void (*option)();
    Codes failing;
    const char* line;
    std::size_t opens;  // 1 where the first panel is drawn before the checked call
  } cases[] = {
      {"2 correlation", tour2::option2, {.qvcorr = {3, 0}}, "qvcorr error.", 1},
      {"3 interpolation", tour2::option3, {.qvzint = 2}, "qvzint error.", 1},
      {"41 normal equations", tour2::option41, {.qvnorm = 2}, "qvnorm error.", 0},
      {"41 solve", tour2::option41, {.qvsolv = 2}, "qvsolv error.", 0},
      {"42 autocorrelation", tour2::option42, {.qvcorr = {1, 0}}, "qvcorr error.", 0},
      {"42 cross-correlation", tour2::option42, {.qvcorr = {0, 3}}, "qvcorr error.", 0},
      {"42 Levinson", tour2::option42, {.qvlevs = 3}, "qvlevs error.", 0},
      {"43 correlation", tour2::option43, {.qvcorr = {2, 0}}, "durb or corr error.", 0},
      {"43 Durbin", tour2::option43, {.qvdurb = 3}, "durb or corr error.", 0},
      {"7 filtering", tour2::option7, {.qvfilt = 1}, "qvfilt error.", 1},
      {"8 adaptive filter", tour2::option8, {.qvnlms = 5}, "Stop - Program terminated.", 0},
  };
  kit::RecordingKit kit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tour2::reset_state();
    plot::reset_state();
    plot::use_kit(kit);
    kit.clear();
    codes = c.failing;
    calls = Calls{};
    std::string line = "(no stop)";
    try {
      c.option();
    } catch (const plot::ProgramStop& stop) {
      line = stop.line;
    }
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(kit.opens.size(), c.opens);
    EXPECT_EQ(kit.closes, 0) << "stopped before PLTEND";
    if (c.option == tour2::option41) {
      EXPECT_EQ(calls.qvsolv, c.failing.qvnorm != 0 ? 0 : 1);
    }
    if (c.option == tour2::option42) {
      EXPECT_EQ(calls.qvcorr, 2) << "both correlations run before their codes are summed";
      EXPECT_EQ(calls.qvlevs, c.failing.qvlevs != 0 ? 1 : 0);
    }
    if (c.option == tour2::option43) {
      EXPECT_EQ(calls.qvdurb, 1) << "run before the codes are summed";
    }
  }
}

}  // namespace
