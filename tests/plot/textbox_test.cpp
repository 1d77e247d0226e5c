// TXTBOX and DIALOG through the recording kit: box widths, the cells written and their
// colours, and the rejections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/recording_kit.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"

namespace {

// A 70-character page line: the text, blank-padded.
std::string page_line(std::string_view text) {
  std::string l(text);
  l.resize(70, ' ');
  return l;
}

class Box : public ::testing::Test {
 protected:
  void SetUp() override {
    plot::use_kit(kit);
    plot::reset_state();
  }
  void box(const std::vector<std::string>& text, int row = 1, int col = 1) {
    views.assign(text.begin(), text.end());
    plot::TXTBOX(views.data(), static_cast<int>(views.size()), row, col);
  }
  template <class F>
  static std::string stop_line(F f) {
    try {
      f();
    } catch (const plot::ProgramStop& s) {
      return s.line;
    }
    return "";
  }
  // Expects a frame with corners (top, left) and (bottom, right), all in yellow.
  void expect_frame(int top, int left, int bottom, int right) const {
    EXPECT_EQ(kit.cell(top, left), 201);
    EXPECT_EQ(kit.cell(top, right), 187);
    EXPECT_EQ(kit.cell(bottom, left), 200);
    EXPECT_EQ(kit.cell(bottom, right), 188);
    for (int c = left + 1; c < right; ++c) {
      EXPECT_EQ(kit.cell(top, c), 205) << c;
      EXPECT_EQ(kit.cell(bottom, c), 205) << c;
    }
    for (int r = top + 1; r < bottom; ++r) {
      EXPECT_EQ(kit.cell(r, left), 186) << r;
      EXPECT_EQ(kit.cell(r, right), 186) << r;
    }
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        if (r == top || r == bottom || c == left || c == right) {
          EXPECT_EQ(kit.cell_colour(r, c), 14) << r << "," << c;
        }
      }
    }
    // Nothing outside the box.
    for (int r = 0; r < 30; ++r) {
      for (int c = 0; c < 80; ++c) {
        if (r < top || r > bottom || c < left || c > right) {
          ASSERT_EQ(kit.cell_colour(r, c), -1) << r << "," << c;
        }
      }
    }
  }

  kit::RecordingKit kit;
  std::vector<std::string_view> views;
};

TEST_F(Box, WidthFollowsTheLongestLine) {
  const std::string longest = std::string(57, 'a') + "z";  // ends in column 58
  box({page_line("Two lines of text,"), page_line(longest)});
  // 58 text columns: frame columns 1 and 62, text from column 3, rows 1..4.
  expect_frame(1, 1, 4, 62);
  EXPECT_EQ(kit.cells(2, 3, 18), "Two lines of text,");
  EXPECT_EQ(kit.cells(3, 3, 58), longest);
  EXPECT_EQ(kit.cell(2, 2), ' ');   // margin column, cleared
  EXPECT_EQ(kit.cell(2, 61), ' ');  // margin column, cleared
  EXPECT_EQ(kit.cell_colour(2, 3), 12);
  EXPECT_EQ(kit.cell_colour(3, 60), 12);
  EXPECT_EQ(kit.pen_colour(), 1);  // the pen is left at 1
}

TEST_F(Box, TrailingBlanksInsideTheWidthAreWrittenBeyondItNot) {
  box({page_line("abcdef"), page_line("ab")});
  expect_frame(1, 1, 4, 10);
  // Line 2 is written to the common width 6: its four trailing blanks in text colour.
  EXPECT_EQ(kit.cells(3, 3, 6), "ab    ");
  for (int c = 3; c <= 8; ++c) EXPECT_EQ(kit.cell_colour(3, c), 12) << c;
  EXPECT_EQ(kit.calls("char 3 9 ").size(), 1u);  // column 9 is margin: only cleared
}

TEST_F(Box, AllBlankPageGivesWidthTwo) {
  box({page_line(""), page_line(""), page_line("")});
  expect_frame(1, 1, 5, 6);  // 5 rows, 6 columns
  EXPECT_EQ(kit.cells(2, 2, 4), "    ");
  EXPECT_EQ(kit.cells(4, 2, 4), "    ");
}

TEST_F(Box, FourteenLinesOccupyRowsOneToSixteen) {
  std::vector<std::string> page;
  for (int i = 0; i < 14; ++i) page.push_back(page_line("line " + std::to_string(i + 1)));
  box(page);
  expect_frame(1, 1, 16, 11);
  EXPECT_EQ(kit.cells(15, 3, 7), "line 14");
}

TEST_F(Box, ClearsFirstInTheCurrentPenThenFrameThenText) {
  kit.pen(7);
  box({page_line("hi")}, 15, 1);
  const std::vector<std::string> chars = kit.calls("char ");
  ASSERT_EQ(chars.size(), 3u * 6u + 14u + 2u);
  // 18 blanks in pen 7, the frame in 14, the text in 12.
  for (int i = 0; i < 18; ++i) EXPECT_THAT(chars[i], ::testing::EndsWith(" 32 pen=7")) << i;
  EXPECT_EQ(chars[18], "char 15 2 205 pen=14");
  EXPECT_EQ(chars[chars.size() - 2], "char 16 3 104 pen=12");
  EXPECT_EQ(kit.log.back(), "pen 1");
  expect_frame(15, 1, 17, 6);
}

TEST_F(Box, RowAndColumnArePassedByValue) {
  int row = 1, col = 1;
  std::string_view line("x");
  plot::TXTBOX(&line, 1, row, col);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);
  // Lines shorter than 70 characters are read only as far as they go.
  EXPECT_EQ(kit.cells(2, 3, 2), "x ");
}

TEST_F(Box, TxtboxTurnsRejectionsIntoDialogError) {
  EXPECT_EQ(stop_line([&] { box({page_line("a")}, 30, 1); }), "DIALOG error.");
  EXPECT_EQ(stop_line([&] { box({page_line("a")}, 1, -1); }), "DIALOG error.");
  EXPECT_EQ(stop_line([&] { plot::TXTBOX(nullptr, -1, 1, 1); }), "DIALOG error.");
  EXPECT_EQ(kit.cell_writes, 0);
}

TEST_F(Box, MoreTextThanThePackedBufferHoldsStops) {
  // 15 full lines fill the 1050-character buffer exactly; a 16th cannot be packed.
  std::vector<std::string> page(15, std::string(70, 'w'));
  EXPECT_EQ(stop_line([&] { box(page); }), "");
  page.push_back(std::string(70, 'w'));
  kit.clear();
  EXPECT_EQ(stop_line([&] { box(page); }), "DIALOG error.");
  EXPECT_EQ(kit.cell_writes, 0);
  // Many short lines fit: 20 lines of width 10.
  std::vector<std::string> narrow(20, page_line("0123456789"));
  EXPECT_EQ(stop_line([&] { box(narrow, 0, 0); }), "");
  EXPECT_EQ(kit.cells(20, 2, 10), "0123456789");
  EXPECT_EQ(kit.cell(21, 0), 200);
}

TEST_F(Box, DialogRejectsBadArgumentsAndDrawsNothing) {
  struct Row {
    const char* name;
    int style, row, col, nchars;
    int ierr;
  };
  const Row rows[] = {
      {"negative count", 1, 1, 1, -1, 1}, {"column -1", 1, 1, -1, 4, 1},
      {"column 80", 1, 1, 80, 4, 1},      {"row -1", 1, -1, 1, 4, 1},
      {"row 30", 1, 30, 1, 4, 1},         {"style 0", 0, 1, 1, 4, 1},
      {"style 4", 4, 1, 1, 4, 1},         {"last cell", 1, 29, 79, 4, 0},
      {"origin", 1, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    kit.clear();
    int reply = 0, status = -7, ierr = -7;
    plot::DIALOG(r.style, r.row, r.col, "abcd", r.nchars, 2, 2, reply, status, ierr);
    EXPECT_EQ(ierr, r.ierr);
    if (r.ierr != 0) {
      EXPECT_EQ(status, -7);
      EXPECT_TRUE(kit.log.empty());
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(kit.cell(r.row, r.col), 201);
    }
  }
}

TEST_F(Box, DialogStylesTwoAndThreeStop) {
  int reply = 0, status = 0, ierr = -1;
  EXPECT_EQ(stop_line([&] { plot::DIALOG(2, 1, 1, "ab", 2, 1, 2, reply, status, ierr); }),
            "Stop - Program terminated.");
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(kit.log.empty());
}

TEST_F(Box, DialogReadsNoFurtherThanItsText) {
  int reply = 0, status = 0, ierr = 0;
  // Three lines of width 4 but only 6 characters counted: line 2 gets 2, line 3 none.
  plot::DIALOG(1, 0, 0, "abcdefgh", 6, 3, 4, reply, status, ierr);
  EXPECT_EQ(kit.cells(1, 2, 4), "abcd");
  EXPECT_EQ(kit.cells(2, 2, 4), "ef  ");
  EXPECT_EQ(kit.cells(3, 2, 4), "    ");
  // A count larger than the text given: the text's own end bounds what is read.
  kit.clear();
  plot::DIALOG(1, 0, 0, std::string_view("xyz"), 1000, 2, 4, reply, status, ierr);
  EXPECT_EQ(kit.cells(1, 2, 4), "xyz ");
  EXPECT_EQ(kit.cells(2, 2, 4), "    ");
}

TEST_F(Box, BoxesReachingPastTheGridAreCutAtItsEdge) {
  int reply = 0, status = 0, ierr = 0;
  plot::DIALOG(1, 28, 76, "abcdefgh", 8, 2, 4, reply, status, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(kit.cell(28, 76), 201);
  EXPECT_EQ(kit.cells(29, 78, 2), "ab");
  EXPECT_EQ(kit.calls("char").size(), static_cast<std::size_t>(kit.cell_writes));
  for (const std::string& l : kit.calls("char ")) {
    int r = 0, c = 0;
    ASSERT_EQ(std::sscanf(l.c_str(), "char %d %d", &r, &c), 2);
    EXPECT_TRUE(r >= 0 && r < 30 && c >= 0 && c < 80) << l;
  }
  // A huge box is cut too, at no cost.
  kit.clear();
  plot::DIALOG(1, 0, 0, "", 0, 2000000000, 2000000000, reply, status, ierr);
  EXPECT_LE(kit.cell_writes, 2 * 30 * 80);
}

}  // namespace
