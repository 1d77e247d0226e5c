// Every TOUR_1 demonstration drawn through the real screen kit into a framebuffer and
// written as a PNG in the build tree (tour1_screens/), for a person to look at, then
// measured: box, panels and every text inside 640x480, the box over no panel and no text,
// no two texts on top of each other, the curves drawn inside their panels.
#include <gtest/gtest.h>

#include <string>

#include "demo/screen_checks.hpp"
#include "demo/tour1/tour1.hpp"

namespace {

const struct {
  const char* name;
  void (*option)();
} kOptions[] = {
    {"option1", tour1::option1},   {"option21", tour1::option21}, {"option22", tour1::option22},
    {"option23", tour1::option23}, {"option31", tour1::option31}, {"option32", tour1::option32},
    {"option41", tour1::option41}, {"option42", tour1::option42}, {"option51", tour1::option51},
    {"option52", tour1::option52}, {"option53", tour1::option53},
};

TEST(Tour1Screens, EveryScreenFitsAndTheBoxCoversNothing) {
  tour1::reset_state();
  for (const auto& opt : kOptions) {
    SCOPED_TRACE(opt.name);
    screen_checks::DrawnScreen s(opt.option);
    ASSERT_EQ(s.presenter.shots.size(), 1u) << "one screen, shown once";
    const screen::Framebuffer& shot = s.presenter.shots[0];
    screen_checks::keep_png(shot, std::string(TOUR1_PNG_DIR) + "/tour1_" + opt.name + ".png");
    // One box, its frame from the top-left corner glyph at (1, 1).
    ASSERT_EQ(shot.cell_char(1, 1), 201);
    EXPECT_EQ(screen_checks::text_boxes(shot).size(), 1u);
    screen_checks::expect_laid_out_legibly(shot, s.kit.panels, 50);
  }
}

}  // namespace
