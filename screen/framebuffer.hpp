// The 640x480, 16-colour plot screen as plain memory.
//
// Pixels hold 4-bit colour indices into the VGA palette; (0, 0) is the top-left pixel.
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

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour VGA palette (index 1 blue, 14 yellow, 12 light red, 15 white).
const std::array<Rgb, 16>& vga_palette();

// One run of stroke text as it was drawn: start of its baseline in pixels, the
// capital height in pixels, the angle in degrees counter-clockwise, its colour.
struct TextRun {
  std::string text;
  double x = 0, y = 0;
  double height = 0;
  double angle = 0;
  std::uint8_t colour = 0;
};

class Framebuffer {
 public:
  Framebuffer();

  // Fill every pixel with the colour; forget all cells and text runs.
  void clear(std::uint8_t colour);

  void set_pixel(int x, int y, std::uint8_t colour);  // clipped
  std::uint8_t pixel(int x, int y) const;              // 0 outside the screen
  const std::uint8_t* data() const { return pixels_.data(); }  // row-major, kWidth per row

  void line(int x0, int y0, int x1, int y1, std::uint8_t colour);  // clipped, both ends drawn
  void fill_rect(int x, int y, int w, int h, std::uint8_t colour);  // clipped

  // One 8x16 character cell (row 0..29, col 0..79) with a code page 437 glyph in
  // colour fg on colour bg. Cells outside the grid are ignored.
  void put_cell(int row, int col, unsigned char cp437, std::uint8_t fg, std::uint8_t bg);
  unsigned char cell_char(int row, int col) const;     // 0 where no cell was written
  std::uint8_t cell_colour(int row, int col) const;

  // Stroke-font text. (x, y) is the start of the baseline in pixels, height the capital
  // height in pixels, angle in degrees counter-clockwise (0: left to right, 90: upward).
  void stroke_text(double x, double y, double height, double angle, std::string_view text,
                   std::uint8_t colour);
  // Advance width in pixels of the text at that height (for centring).
  static double stroke_text_width(std::string_view text, double height);
  const std::vector<TextRun>& text_runs() const { return runs_; }

 private:
  std::vector<std::uint8_t> pixels_;
  std::array<unsigned char, kRows * kCols> cells_{};
  std::array<std::uint8_t, kRows * kCols> cell_colours_{};
  std::vector<TextRun> runs_;
};

}  // namespace screen
