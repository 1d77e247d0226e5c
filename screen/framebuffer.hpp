// The 640x480, 16-colour plot screen as plain memory.
//
// Pixels hold 4-bit colour indices into the VGA palette; (0, 0) is the top-left pixel.
// A colour argument above 15 is taken modulo 16.
// Every write is clipped here, in one place: nothing a caller passes writes outside.
// Beside the pixels the screen keeps the text drawn on it (character cells and stroke-text
// runs), so that a text presenter and the tests can read it back as characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kRows = kHeight / kCellHeight;  // 30
inline constexpr int kCols = kWidth / kCellWidth;    // 80

// Stroke text is never drawn with a capital height below this many pixels, so that
// it stays legible on 640x480 whatever height is asked for.
inline constexpr double kMinStrokeHeight = 7.0;

struct Rgb {
  std::uint8_t r, g, b;
};

// A dash pattern along lines: on pixels drawn, then off pixels skipped, the count carried
// on from line to line in phase. off <= 0: a solid line.
struct Dash {
  int on = 1, off = 0;
  int phase = 0;
};

// The standard 16-colour VGA palette (index 1 blue, 14 yellow, 12 light red, 15 white).
const std::array<Rgb, 16>& vga_palette();

// One run of stroke text as it was drawn: start of its baseline in pixels, the
// capital height in pixels actually drawn (at least kMinStrokeHeight), the angle in
// degrees counter-clockwise, its colour.
struct TextRun {
  std::string text;
  double x = 0, y = 0;
  double height = 0;
  double angle = 0;
  std::uint8_t colour = 0;
};

// What a pixel belongs to, for presenters that must choose between the things drawn
// into one coarse cell (a curve lying on a grid line must still show). Pixels take the
// role set by set_role when they are written; stroke text and character cells mark
// their own pixels.
enum class PixelRole : std::uint8_t { plain, curve, text, cell };

class Framebuffer {
 public:
  Framebuffer();

  // Fill every pixel with the colour; forget all cells and text runs.
  void clear(std::uint8_t colour);

  void set_pixel(int x, int y, std::uint8_t colour);  // clipped
  std::uint8_t pixel(int x, int y) const;              // 0 outside the screen

  // The role of the pixels that set_pixel, line and fill_rect write from now on
  // (plain after construction); clear makes every pixel plain.
  void set_role(PixelRole role) { role_ = role; }
  PixelRole role(int x, int y) const;  // plain outside the screen
  const std::uint8_t* data() const { return pixels_.data(); }  // row-major, kWidth per row

  void line(int x0, int y0, int x1, int y1, std::uint8_t colour);  // clipped, both ends drawn
  // A line between real pixel positions of any size (not finite: nothing drawn), cut to
  // the screen, both ends drawn, in the dash pattern (only drawn pixels advance it).
  void line(double x0, double y0, double x1, double y1, std::uint8_t colour, Dash& dash);
  void fill_rect(int x, int y, int w, int h, std::uint8_t colour);  // clipped

  // One 8x16 character cell (row 0..29, col 0..79) with a code page 437 glyph in
  // colour fg on colour bg. Cells outside the grid are ignored.
  void put_cell(int row, int col, unsigned char cp437, std::uint8_t fg, std::uint8_t bg);
  unsigned char cell_char(int row, int col) const;     // 0 where no cell was written
  std::uint8_t cell_colour(int row, int col) const;    // its fg; 0 where none
  std::uint8_t cell_background(int row, int col) const;  // its bg; 0 where none

  // Stroke-font text. (x, y) is the start of the baseline in pixels, height the capital
  // height in pixels (raised to kMinStrokeHeight), angle in degrees counter-clockwise
  // (0: left to right, 90: upward). Characters outside printable ASCII are drawn as '?'.
  // Text at a non-finite position or angle is neither drawn nor recorded.
  void stroke_text(double x, double y, double height, double angle, std::string_view text,
                   std::uint8_t colour);
  // Advance width in pixels of the text at that height, raised as stroke_text raises it
  // (for centring).
  static double stroke_text_width(std::string_view text, double height);
  // The capital height that stroke_text draws when asked for this one.
  static double stroke_height(double height);
  const std::vector<TextRun>& text_runs() const { return runs_; }

 private:
  std::vector<std::uint8_t> pixels_;
  std::vector<PixelRole> roles_;
  PixelRole role_ = PixelRole::plain;
  std::array<unsigned char, kRows * kCols> cells_{};
  std::array<std::uint8_t, kRows * kCols> cell_colours_{};
  std::array<std::uint8_t, kRows * kCols> cell_backgrounds_{};
  std::vector<TextRun> runs_;
};

}  // namespace screen
