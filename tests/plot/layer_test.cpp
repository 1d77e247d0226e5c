// The plot layer (PLTBEG PLTEND PXY PY PLABEL PTEXT) through the recording kit: what it
// asks of the kit, in what order, with which values, and where it stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_kit.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::HasSubstr;

// Drives the plotting calls against a kit that records what it is asked, so each test compares
// logs, captured arguments and stop messages with literal values. The plot layer keeps its state
// in globals such as PLTCOM, shared by all tests; SetUp therefore registers this fixture's kit and
// resets the state before each one. Tests that need several fresh starts repeat kit.clear() and
// reset_state() inside their loops: the first empties the recording, the second makes the next
// call behave as a first panel. The panel helper issues a standard 50-point plot, and stop_line
// turns a raised stop into text that can be compared.
class Layer : public ::testing::Test {
 protected:
  void SetUp() override {
    plot::use_kit(kit);
    plot::reset_state();
    // The ramp repeats -3, -2, ..., 3, so it has a nonzero range and passes the zero-range check
    // that a new panel makes on its Y data.
    for (int i = 0; i < 500; ++i) ramp[i] = static_cast<float>(i % 7) - 3.0f;
  }
  // The message of the stop a call raises ("" when it returns).
  template <class F>
  static std::string stop_line(F f) {
    // Only ProgramStop is caught; another exception type leaves this helper and fails the test
    // instead of passing for a normal return.
    try {
      f();
    } catch (const plot::ProgramStop& s) {
      return s.line;
    }
    return "";
  }
  // The abscissae are 0, 1, ..., 49. The corners are passed on every call, but only a new panel
  // takes them; an overlay keeps those of the panel beneath it.
  void panel(int iseq, int isym = 0, int igrid = 0) {
    plot::PY(0.0f, 1.0f, ramp, 50, 1, isym, iseq, 0, igrid, 0.1f, 0.05f, 0.9f, 0.45f);
  }
  std::vector<int> curve_colours() const {
    std::vector<int> c;
    for (const auto& k : kit.curves) c.push_back(k.colour);
    return c;
  }
  std::vector<int> curve_markers() const {
    std::vector<int> c;
    for (const auto& k : kit.curves) c.push_back(k.marker);
    return c;
  }

  kit::RecordingKit kit;
  float ramp[500];
};

TEST_F(Layer, FirstPanelOpensTheScreenAndDrawsInOrder) {
  plot::PY(0.0f, 1.0f, ramp, 500, 1, 0, 1, 0, 3, 0.1f, 0.05f, 0.9f, 0.45f);
  std::vector<std::string> kinds;
  // The first word of a log line names the call, so "pen 15" becomes "pen". A line with no blank
  // is kept whole, because find then returns npos and substr takes everything.
  for (const std::string& l : kit.log) kinds.push_back(l.substr(0, l.find(' ')));
  // Each axis needs the limits and divisions from its own scale call, so scale comes just before
  // axis. The second pen falls between grid and curve: the frame is drawn in colour 15 and the
  // curve in 14.
  EXPECT_THAT(kinds, ElementsAre("open", "page", "background", "pen", "scale", "axis", "scale",
                                 "axis", "grid", "pen", "curve"));
  EXPECT_EQ(kit.log[0], "open CHRSET03.GRF 2 VECTOR.GRF 4 lpt1 0 -> ierr=0");
  EXPECT_EQ(kit.log[1], "page 0 1 0.92 1.4 0");
  EXPECT_EQ(kit.log[2], "background 1");
  EXPECT_EQ(kit.log[3], "pen 15");
  EXPECT_EQ(kit.log[9], "pen 14");
  ASSERT_EQ(kit.opens.size(), 1u);
  // The file names travel in 64-character blank-padded fields, the port in 4.
  EXPECT_EQ(kit.opens[0].chrset, "CHRSET03.GRF" + std::string(52, ' '));
  EXPECT_EQ(kit.opens[0].vector, "VECTOR.GRF" + std::string(54, ' '));
  EXPECT_EQ(kit.opens[0].port, "lpt1");
  EXPECT_EQ(kit.closes, 0);
}

TEST_F(Layer, PanelGeometryScalesAxesAndGrid) {
  plot::PY(0.0f, 1.0f, ramp, 500, 1, 0, 1, 0, 3, 0.1f, 0.05f, 0.9f, 0.45f);
  const plot::PltCom& c = plot::PLTCOM;
  // ElementsAre compares the floats exactly, so the corners must be stored unchanged, without a
  // round trip through inches.
  EXPECT_THAT((std::vector<float>{c.XL, c.YB, c.XR, c.YT}),
              ElementsAre(0.1f, 0.05f, 0.9f, 0.45f));
  // Limits from the shared scaling: round values that enclose 0..499 and -3..3.
  EXPECT_FLOAT_EQ(c.xmin, 0);
  EXPECT_FLOAT_EQ(c.xmax, 500);
  EXPECT_LE(c.ymin, -3);
  EXPECT_GE(c.ymax, 3);

  ASSERT_EQ(kit.scales.size(), 2u);
  EXPECT_EQ(kit.scales[0].n, 500);
  EXPECT_FLOAT_EQ(kit.scales[0].data[499], 499);
  // Lengths are page fractions times 6.5 inches: (0.9 - 0.1) * 6.5 = 5.2 for x and (0.45 - 0.05) *
  // 6.5 = 2.6 for y.
  EXPECT_FLOAT_EQ(kit.scales[0].length, 0.8f * 6.5f);
  EXPECT_FLOAT_EQ(kit.scales[1].length, 0.4f * 6.5f);
  EXPECT_FLOAT_EQ(kit.scales[1].data[3], ramp[3]);

  ASSERT_EQ(kit.axes.size(), 2u);
  const auto& xa = kit.axes[0];
  const auto& ya = kit.axes[1];
  // The page starts half an inch in from the origin, so the panel's lower left corner lies at 0.65
  // + 0.5 = 1.15 and 0.325 + 0.5 = 0.825 inches. Axes, grid and curve must all share this point or
  // they would not line up.
  const float xorg = 0.1f * 6.5f + 0.5f, yorg = 0.05f * 6.5f + 0.5f;
  for (const auto* a : {&xa, &ya}) {
    EXPECT_FLOAT_EQ(a->x, xorg);
    EXPECT_FLOAT_EQ(a->y, yorg);
    EXPECT_EQ(a->title, " ");
    EXPECT_FLOAT_EQ(a->title_height, 0.1f);
    EXPECT_FLOAT_EQ(a->number_height, 0.1f);
    EXPECT_EQ(a->colour, 15);
  }
  EXPECT_FLOAT_EQ(xa.angle, 0);
  EXPECT_FLOAT_EQ(ya.angle, 90);
  // The title is one blank, so its count is 1; the sign differs between the axes, positive for x
  // and negative for y.
  EXPECT_EQ(xa.ntitle, 1);
  EXPECT_EQ(ya.ntitle, -1);
  EXPECT_FLOAT_EQ(xa.start, c.xmin);
  EXPECT_FLOAT_EQ(ya.end, c.ymax);
  // The y axis gets its division count negated; the kit's parameters otherwise unchanged.
  EXPECT_EQ(xa.s.ndiv, kit.scales[0].s.ndiv);
  EXPECT_EQ(ya.s.ndiv, -kit.scales[1].s.ndiv);
  EXPECT_FALSE(kit.scales[0].vertical);
  EXPECT_TRUE(kit.scales[1].vertical);
  EXPECT_FLOAT_EQ(ya.s.div_length, kit.scales[1].s.div_length);

  ASSERT_EQ(kit.grids.size(), 1u);
  const auto& g = kit.grids[0];
  EXPECT_FLOAT_EQ(g.x, xorg);
  EXPECT_FLOAT_EQ(g.y, yorg);
  EXPECT_FLOAT_EQ(g.xlength, 0.8f * 6.5f);
  EXPECT_FLOAT_EQ(g.xdiv_length, kit.scales[0].s.div_length);
  EXPECT_EQ(g.nxdiv, kit.scales[0].s.ndiv);
  EXPECT_EQ(g.xminor, 0);
  EXPECT_FLOAT_EQ(g.ylength, 0.4f * 6.5f);
  EXPECT_FLOAT_EQ(g.ydiv_length, kit.scales[1].s.div_length);
  // The grid gets the positive division count from the scale call, although the y axis was given
  // the same count negated.
  EXPECT_EQ(g.nydiv, kit.scales[1].s.ndiv);
  EXPECT_EQ(g.yminor, 0);
  EXPECT_FLOAT_EQ(g.rotation, 0);
  EXPECT_EQ(g.type, 0);
  EXPECT_EQ(g.style, 1010);

  ASSERT_EQ(kit.curves.size(), 1u);
  const auto& cv = kit.curves[0];
  EXPECT_EQ(cv.n, 500);
  EXPECT_EQ(cv.type, 0);
  EXPECT_EQ(cv.mode, 1);
  // A marker code is passed even though mode 1, from ISYM 0, draws only the line.
  EXPECT_EQ(cv.marker, 16);
  EXPECT_FLOAT_EQ(cv.marker_height, 0.09f);
  EXPECT_FLOAT_EQ(cv.x0, xorg);
  EXPECT_FLOAT_EQ(cv.y0, yorg);
  EXPECT_FLOAT_EQ(cv.xlength, 0.8f * 6.5f);
  EXPECT_FLOAT_EQ(cv.ylength, 0.4f * 6.5f);
  EXPECT_THAT((std::vector<float>{cv.xmin, cv.xmax, cv.ymin, cv.ymax}),
              ElementsAre(c.xmin, c.xmax, c.ymin, c.ymax));
}

// The curve type is ITYPE - 1, and its two bits are the log flags: bit 0 for x, bit 1 for y. ITYPE
// 3 gives type 2, binary 10, so only y is logarithmic.
TEST_F(Layer, ItypeGivesLogFlagsAndCurveType) {
  struct Row {
    int itype, xlog, ylog, type;
  };
  const Row rows[] = {{1, 0, 0, 0}, {2, 1, 0, 1}, {3, 0, 1, 2}, {4, 1, 1, 3}};
  float pos[50];
  // The values run from 1 to 2402, all positive, so the same data can go on linear and logarithmic
  // axes.
  for (int i = 0; i < 50; ++i) pos[i] = 1.0f + static_cast<float>(i * i);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.itype);
    kit.clear();
    plot::reset_state();
    plot::PXY(pos, pos, 50, r.itype, 0, 1, 0, 3, 0.1f, 0.1f, 0.9f, 0.4f);
    ASSERT_EQ(kit.scales.size(), 2u);
    EXPECT_EQ(kit.scales[0].log, r.xlog);
    EXPECT_EQ(kit.scales[1].log, r.ylog);
    EXPECT_EQ(kit.axes[0].log, r.xlog);
    EXPECT_EQ(kit.axes[1].log, r.ylog);
    EXPECT_EQ(kit.grids[0].type, r.type);
    EXPECT_EQ(kit.curves[0].type, r.type);
  }
}

TEST_F(Layer, IgridAndIaxisControls) {
  panel(1, 0, 1);  // IGRID 1: title count 0, no grid
  EXPECT_EQ(kit.axes[0].ntitle, 0);
  EXPECT_EQ(kit.axes[1].ntitle, 0);
  EXPECT_TRUE(kit.grids.empty());

  kit.clear();
  plot::reset_state();
  // With IAXIS 1 the division counts become 0 for the axes and the grid alike. The grid call
  // itself still happens, because IGRID 3 asks for it.
  plot::PY(0.0f, 1.0f, ramp, 50, 1, 0, 1, 1, 3, 0.1f, 0.05f, 0.9f, 0.45f);  // IAXIS 1
  EXPECT_EQ(kit.axes[0].s.ndiv, 0);
  EXPECT_EQ(kit.axes[1].s.ndiv, 0);
  ASSERT_EQ(kit.grids.size(), 1u);
  EXPECT_EQ(kit.grids[0].nxdiv, 0);
  EXPECT_EQ(kit.grids[0].nydiv, 0);
  EXPECT_EQ(kit.axes[0].ntitle, 1);
}

TEST_F(Layer, IseqSequencesScreensPanelsAndOverlays) {
  // The counts cover both calls of a row. A new panel adds two axes, so 4 means two panels and 2
  // means the second call was an overlay. The remainder of ISEQ by 10 chooses between panel and
  // overlay, while values of 10 and above neither open nor close a screen. Opening a second screen
  // does not close the first, hence 0 closes for ISEQ 1.
  struct Row {
    int iseq;
    std::size_t opens, axes, closes;
  };
  // Each row runs after a first panel (ISEQ 1) has opened a screen.
  const Row rows[] = {
      {0, 2, 4, 1},    // new screen, drawn and closed in the same call
      {1, 2, 4, 0},    // new screen
      {-1, 2, 4, 0},   // negative: new screen too
      {11, 1, 4, 0},   // further panel on the same screen
      {10, 1, 4, 0},   // remainder 0: further panel, the screen stays
      {2, 1, 2, 0},    // overlay
      {12, 1, 2, 0},   // overlay
      {3, 1, 2, 1},    // overlay, then close
      {13, 1, 2, 0},   // overlay; only 0 and 3 close
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.iseq);
    kit.clear();
    plot::reset_state();
    panel(1);
    panel(r.iseq);
    EXPECT_EQ(kit.opens.size(), r.opens);
    EXPECT_EQ(kit.axes.size(), r.axes);
    EXPECT_EQ(kit.closes, static_cast<int>(r.closes));
    // Both calls draw their curve in every row, whatever happens to the screen.
    EXPECT_EQ(kit.curves.size(), 2u);
  }
}

TEST_F(Layer, IseqZeroDrawsACompleteScreenAndWaits) {
  panel(0);
  // This must be fatal: with fewer than three entries, size() - 3 below would wrap around as an
  // unsigned value and index far out of range.
  ASSERT_GE(kit.log.size(), 3u);
  EXPECT_EQ(kit.log.front().substr(0, 4), "open");
  EXPECT_EQ(kit.log[kit.log.size() - 3].substr(0, 5), "curve");
  EXPECT_EQ(kit.log[kit.log.size() - 2], "pen 15");
  EXPECT_EQ(kit.log.back(), "close");
}

TEST_F(Layer, ColourCycleRestartsWithEachPanel) {
  panel(1);
  panel(2);
  panel(2);
  EXPECT_THAT(curve_colours(), ElementsAre(14, 10, 11));
  panel(11);
  // Colours cycle through five values, 14, 10, 11, 12, 13. After the new panel has taken 14, six
  // overlays run through 10 to 13, return to 14 and end on 10.
  for (int i = 0; i < 6; ++i) panel(2);
  EXPECT_THAT(curve_colours(), ElementsAre(14, 10, 11, 14, 10, 11, 12, 13, 14, 10));
}

TEST_F(Layer, MarkerCounterFollowsIsym) {
  panel(1, 3);
  panel(2, 3);
  panel(2, 3);
  EXPECT_THAT(curve_markers(), ElementsAre(16, 17, 18));

  // ISYM 0 advances the counter, ISYM 5 (blank marker, markers only) does not.
  kit.clear();
  // No reset_state() is needed after the clear, since the new panel itself puts the marker counter
  // back to 16.
  panel(1, 3);
  panel(2, 0);
  panel(2, 5);
  panel(2, 4);
  EXPECT_THAT(curve_markers(), ElementsAre(16, 17, kit::kBlankMarker, 18));
  std::vector<int> modes;
  for (const auto& c : kit.curves) modes.push_back(c.mode);
  // The mode is ISYM + 1 up to ISYM 4. ISYM 5 also gives mode 5, and differs from ISYM 4 only by
  // its blank marker.
  EXPECT_THAT(modes, ElementsAre(4, 1, 5, 5));

  // Sixteen shapes, then the counter wraps; a new panel starts again at 16.
  kit.clear();
  panel(1, 4);
  for (int i = 0; i < 16; ++i) panel(2, 4);
  // Curve i carries marker 16 + i, so index 15 has the last shape, 31, and index 16 is the first
  // after the wrap.
  EXPECT_EQ(kit.curves[15].marker, 31);
  EXPECT_EQ(kit.curves[16].marker, 16);
  panel(11, 4);
  // The counter would have gone on to 17 here, so 16 can only come from the restart.
  EXPECT_EQ(kit.curves.back().marker, 16);
}

TEST_F(Layer, ChecksRunInOrderOnNewPanelsOnly) {
  const float same[3] = {2, 2, 2};
  const float up[3] = {1, 2, 3};
  struct Row {
    const char* name;
    const float* x;
    const float* y;
    int n, itype;
    const char* message;
  };
  // The rows fix the order ITYPE, then X, then Y. The first row breaks all three rules and must
  // report ITYPE; the third breaks both ranges and must report X. Zero or one point counts as zero
  // range, so short input stops at the X check.
  const Row rows[] = {
      {"ITYPE first", same, same, 3, 5, "PXY: Nonvalid value for ITYPE."},
      {"ITYPE 9", up, up, 3, 9, "PXY: Nonvalid value for ITYPE."},
      {"X before Y", same, same, 3, 1, "X data has zero range."},
      {"one point", up, up, 1, 1, "X data has zero range."},
      {"no points", up, up, 0, 1, "X data has zero range."},
      {"constant Y", up, same, 3, 1, "Y data has zero range."},
      {"ITYPE 0 unchecked", up, up, 3, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    kit.clear();
    plot::reset_state();
    EXPECT_EQ(stop_line([&] { plot::PXY(r.x, r.y, r.n, r.itype, 0, 1, 0, 0, .1f, .1f, .9f, .4f); }),
              r.message);
    if (*r.message != '\0') {
      // A failed check must come before any scaling or drawing. Whether the screen was already
      // opened is not tested here.
      EXPECT_TRUE(kit.scales.empty());
      EXPECT_TRUE(kit.curves.empty());
    }
  }
}

TEST_F(Layer, OverlaysAreNotChecked) {
  const float up[3] = {1, 2, 3};
  const float same[3] = {2, 2, 2};
  plot::PXY(up, up, 3, 1, 0, 1, 0, 0, .1f, .1f, .9f, .4f);
  // A constant signal overlaid is drawn as a flat line; ITYPE 7 keeps the curve type.
  EXPECT_EQ(stop_line([&] { plot::PXY(up, same, 3, 1, 0, 2, 0, 0, 0, 0, 0, 0); }), "");
  EXPECT_EQ(stop_line([&] { plot::PXY(same, same, 1, 7, 0, 2, 0, 0, 0, 0, 0, 0); }), "");
  ASSERT_EQ(kit.curves.size(), 3u);
  EXPECT_THAT(kit.curves[1].y, ElementsAre(2, 2, 2));
  // The type comes from the panel's ITYPE 1, not from the overlay's 7, which a new panel would
  // have refused.
  EXPECT_EQ(kit.curves[2].type, 0);
  EXPECT_EQ(kit.curves[2].n, 1);
  // Overlays use the panel's axes: corners and limits as the first curve left them.
  EXPECT_FLOAT_EQ(kit.curves[1].xmin, kit.curves[0].xmin);
  EXPECT_FLOAT_EQ(kit.curves[2].ymax, kit.curves[0].ymax);
  EXPECT_FLOAT_EQ(kit.curves[2].x0, kit.curves[0].x0);
  // The overlays passed 0 for every corner, so 0.1 shows that those arguments were ignored.
  EXPECT_FLOAT_EQ(plot::PLTCOM.XL, 0.1f);
}

TEST_F(Layer, PyBuildsTheAbscissaeAndLimitsN) {
  static float y[4097];
  for (int i = 0; i < 4097; ++i) y[i] = static_cast<float>(i % 5);
  EXPECT_EQ(stop_line([&] { plot::PY(2.0f, 0.5f, y, 4096, 1, 0, 1, 0, 0, .1f, .1f, .9f, .4f); }),
            "");
  ASSERT_EQ(kit.curves.size(), 1u);
  ASSERT_EQ(kit.curves[0].n, 4096);
  // First, second, middle and last point are sampled; the last is 2 + 4095 * 0.5 = 2049.5.
  for (int i : {0, 1, 2047, 4095}) {
    EXPECT_FLOAT_EQ(kit.curves[0].x[i], 2.0f + static_cast<float>(i) * 0.5f);
  }
  kit.clear();
  EXPECT_EQ(stop_line([&] { plot::PY(0.0f, 1.0f, y, 4097, 1, 0, 1, 0, 0, .1f, .1f, .9f, .4f); }),
            "N too large in PY.");
  EXPECT_TRUE(kit.log.empty());  // stopped before the screen was opened
}

TEST_F(Layer, PltbegFailureStopsWithTheCode) {
  struct Row {
    int code;
    const char* line;
  };
  // The code is right-aligned in a field of at least four characters: 5 gets three blanks, -12
  // gets one, and 12345 overflows the field without being cut.
  const Row rows[] = {{5, "PLTBEG error   5\nStop - Program terminated."},
                      {-12, "PLTBEG error -12\nStop - Program terminated."},
                      {12345, "PLTBEG error12345\nStop - Program terminated."}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    kit.clear();
    kit.open_error = r.code;
    EXPECT_EQ(stop_line([] { plot::PLTBEG(); }), r.line);
    EXPECT_EQ(kit.log.size(), 1u);  // nothing after the failed open
  }
}

TEST_F(Layer, PltendClosesWithWhitePenAndStopsAtEndOfInput) {
  panel(1);
  kit.clear();
  plot::PLTEND();
  EXPECT_EQ(kit.transcript(), "pen 15\nclose");
  kit.end_of_input = true;
  // The recorded pen and close of the first PLTEND show the normal path; with the input at its
  // end, the same call raises a stop instead of returning.
  EXPECT_EQ(stop_line([] { plot::PLTEND(); }), plot::kEndOfInput);
}

TEST_F(Layer, PlabelCentresTitlesOnTheCurrentPanel) {
  panel(1);
  kit.clear();
  const float h = 0.13f;
  plot::PLABEL("Sample number (k)", "Amplitude x(k)", h);
  ASSERT_EQ(kit.texts.size(), 2u);
  ASSERT_EQ(kit.measures.size(), 2u);
  EXPECT_EQ(kit.log[0], "pen 15");
  EXPECT_EQ(kit.measures[0].justify, 2);
  EXPECT_FLOAT_EQ(kit.measures[0].height, h);
  // The offsets come from measuring each title and are subtracted along its own direction, from x
  // for the horizontal title and from y for the rotated one.
  const float xoff = kit.measures[0].offset, yoff = kit.measures[1].offset;
  EXPECT_GT(xoff, 0);
  const auto& xt = kit.texts[0];
  const auto& yt = kit.texts[1];
  EXPECT_EQ(xt.text, "Sample number (k)");
  EXPECT_FLOAT_EQ(xt.angle, 0);
  EXPECT_FLOAT_EQ(xt.height, h);
  // Centre of the panel's width, 0.45 inch (and half the height) below its bottom edge.
  EXPECT_NEAR(xt.x, 0.8 * 6.5 / 2 + 0.65 + 0.5 - xoff, 1e-5);
  // In numbers, 0.825 - 0.065 - 0.45 = 0.31 inch, where 0.065 is half the title height of 0.13.
  EXPECT_NEAR(xt.y, 0.825 - 0.065 - 0.45, 1e-5);
  EXPECT_EQ(yt.text, "Amplitude x(k)");
  EXPECT_FLOAT_EQ(yt.angle, 90);
  EXPECT_NEAR(yt.x, 0.65 + 0.5 - 0.065 - 0.55, 1e-5);
  EXPECT_NEAR(yt.y, 0.4 * 6.5 / 2 + 0.825 - yoff, 1e-5);
  EXPECT_EQ(xt.colour, 15);
  EXPECT_EQ(yt.colour, 15);
}

TEST_F(Layer, PtextPlacesByDataOrByPage) {
  float y[21];
  for (int i = 0; i < 21; ++i) y[i] = 81.5f * static_cast<float>(i % 3 == 2);
  plot::PY(0.0f, 1.0f, y, 21, 1, 3, 1, 0, 0, 0.58f, 0.05f, 0.95f, 0.4f);
  // A copy, so the expected positions rest on the limits as the panel left them, whatever the
  // later calls do.
  const plot::PltCom c = plot::PLTCOM;
  kit.clear();
  plot::PTEXT("N=128", 0.16f, 10.0f, 80.0f);
  // The sign of the height selects the coordinates: positive places by data values, negative by
  // page fractions, and the size is the absolute value. Here 0.5 * 6.5 + 0.5 = 3.75 inches both
  // ways.
  plot::PTEXT("iwndo=1", -0.16f, 0.5f, 0.5f);
  EXPECT_TRUE(kit.calls("pen").empty());  // the current pen is used
  ASSERT_EQ(kit.texts.size(), 2u);
  // The data value is mapped linearly onto the panel's page fractions, then to inches with the
  // half-inch margin.
  const double xin = ((10.0 - c.xmin) * (0.95 - 0.58) / (c.xmax - c.xmin) + 0.58) * 6.5 + 0.5;
  const double yin = ((80.0 - c.ymin) * (0.4 - 0.05) / (c.ymax - c.ymin) + 0.05) * 6.5 + 0.5;
  EXPECT_NEAR(kit.texts[0].x, xin, 1e-5);
  EXPECT_NEAR(kit.texts[0].y, yin, 1e-5);
  EXPECT_FLOAT_EQ(kit.texts[0].height, 0.16f);
  EXPECT_FLOAT_EQ(kit.texts[1].x, 3.75f);
  EXPECT_FLOAT_EQ(kit.texts[1].y, 3.75f);
  EXPECT_FLOAT_EQ(kit.texts[1].height, 0.16f);
  EXPECT_FLOAT_EQ(kit.texts[1].angle, 0);
  EXPECT_EQ(kit.texts[1].text, "iwndo=1");
}

TEST_F(Layer, PtextOnADegenerateAxisStaysFinite) {
  // Before any panel the limits are all zero: the 1e-10 floor keeps the division finite.
  plot::PTEXT("x ", 0.1f, 0.0f, 0.0f);
  ASSERT_EQ(kit.texts.size(), 1u);
  // The numerator is 0, so 0 divided by the floor is 0, and only the half-inch margin remains.
  EXPECT_FLOAT_EQ(kit.texts[0].x, 0.5f);
  EXPECT_FLOAT_EQ(kit.texts[0].y, 0.5f);
  EXPECT_EQ(kit.texts[0].text, "x ");  // trailing blanks are part of the text
}

TEST_F(Layer, DeviceKindThreeKeepsPensButAdvancesColours) {
  kit.device = 3;
  panel(1);
  panel(2);
  panel(2);
  plot::PLABEL("a", "b", 0.13f);
  plot::PLTEND();
  // Panels, labels and the closing call all normally set a pen, so this covers each place where
  // the device kind must suppress it.
  EXPECT_TRUE(kit.calls("pen").empty());
  // A device that takes colours again: the index went on 14, 10, 11 meanwhile.
  kit.device = 1;
  plot::PLTBEG();
  panel(2);
  // PLTBEG opens a screen without restarting the colour cycle; only a new panel does that, so the
  // overlay takes the next colour, 12.
  EXPECT_EQ(kit.curves.back().colour, 12);
}

TEST_F(Layer, ResetKeepsTheKitInUse) {
  kit::RecordingKit other;
  plot::use_kit(other);
  plot::reset_state();  // the kit in use stays
  panel(1);
  // The curve must land in the second kit and leave the fixture's own empty, which shows that
  // reset_state() did not change the registration.
  EXPECT_EQ(other.curves.size(), 1u);
  EXPECT_TRUE(kit.curves.empty());
}

}  // namespace
