// The screen's fonts as generated tables (see convert_fonts.py beside this file).
#pragma once

#include <cstdint>

namespace screen::fonts {

// 8x16 character cells in code page 437 order: row 0 at the top, bit 7 the leftmost pixel.
extern const std::uint8_t kCellGlyphs[256][16];

// Code page 437 to Unicode (codes 1..31 and 127 as their graphic forms, 0 as a blank).
extern const char32_t kCp437ToUnicode[256];

// Stroke font in font units, y pointing down. A glyph is a run of points; a point
// with x == kPenUp lifts the pen, the next point starts a new stroke.
inline constexpr int kPenUp = -128;

struct StrokePoint {
  std::int8_t x, y;
};

struct StrokeGlyph {
  std::int8_t left, right;  // advance width = right - left
  std::uint16_t start;      // first point in points
  std::uint16_t count;      // number of points
};

struct StrokeFont {
  const StrokeGlyph* glyphs;  // ASCII 32..126
  const StrokePoint* points;
  int cap_top;   // y of the top of a capital letter
  int baseline;  // y of the baseline
};

const StrokeFont& stroke_font();

}  // namespace screen::fonts
