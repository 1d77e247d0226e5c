/*
 * Stands in for a drawing kit by turning each operation into data. An operation appends a struct
 * of its arguments to its own vector or updates a counter, the pen or the background, then writes
 * one line to the shared log through note(). The pen set by pen() carries over into later axes,
 * grids, curves, texts and cells, which store its colour at the time of the call. Characters also
 * land in a fixed cell grid, which open() and clear() blank. Queries such as calls() and
 * transcript() read this state without changing it.
 */
#include "support/recording_kit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "plot/kit/scaling.hpp"
#include "plot/kit/screen_kit.hpp"

namespace kit {
namespace {

// Six significant digits, so 0.1f prints as 0.1 rather than its widened double value. Values that
// differ only beyond that look alike in the transcript; the recorded structs keep the full floats.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string quoted(std::string_view s) {
  std::string q = "\"";
  q.append(s);
  q += '"';
  return q;
}

// A name field without its blank padding, for the transcript.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string params(const AxisScale& s) {
  return "step=" + num(s.step) + " div=" + num(s.div_length) + " ndiv=" + std::to_string(s.ndiv) +
         " nsub=" + std::to_string(s.nsub) + " digits=" + std::to_string(s.digits) +
         " decimals=" + std::to_string(s.decimals);
}

// Guards both the reads and the write of the flat arrays. The column needs its own check: row 0,
// column 80 would otherwise index the first cell of row 1.
bool in_grid(int row, int col) {
  return row >= 0 && row < RecordingKit::kRows && col >= 0 && col < RecordingKit::kCols;
}

}  // namespace

// Cells are stored row by row, so row 2, column 5 is index 2 * 80 + 5 = 165. Outside the grid the
// answer is 0, the same as for an unwritten cell.
unsigned char RecordingKit::cell(int row, int col) const {
  return in_grid(row, col) ? cells_[row * kCols + col] : 0;
}

int RecordingKit::cell_colour(int row, int col) const {
  return in_grid(row, col) ? cell_colours_[row * kCols + col] : -1;
}

// A run past column 79 does not wrap to the next row: the excess reads as '\0', so the result
// still has n characters. With n of 0 or less it is empty.
std::string RecordingKit::cells(int row, int col, int n) const {
  std::string s;
  for (int j = 0; j < n; ++j) s += static_cast<char>(cell(row, col + j));
  return s;
}

std::vector<std::string> RecordingKit::calls(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const std::string& l : log) {
    // A line shorter than the prefix compares unequal, and an empty prefix matches every line.
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  }
  return out;
}

std::string RecordingKit::transcript(bool with_cells) const {
  std::string t;
  for (const std::string& l : log) {
    // The trailing space is part of the tag that put_char() writes at the start of its lines.
    if (!with_cells && l.compare(0, 5, "char ") == 0) continue;
    if (!t.empty()) t += '\n';
    t += l;
  }
  return t;
}

void RecordingKit::clear_cells() {
  // 0 and -1 are the "nothing written" marks that cell() and cell_colour() promise; -1 keeps an
  // unwritten cell apart from one written with pen 0.
  cells_.fill(0);
  cell_colours_.fill(-1);
}

void RecordingKit::clear() {
  log.clear();
  opens.clear();
  pages.clear();
  scales.clear();
  axes.clear();
  grids.clear();
  curves.clear();
  measures.clear();
  texts.clear();
  closes = 0;
  cell_writes = 0;
  pen_ = 0;
  background_ = 0;
  clear_cells();
}

// Blanks the cells even when open_error makes the open fail, but keeps the log, the earlier
// records and the current pen.
void RecordingKit::open(std::string_view chrset, int chrset_option, std::string_view vector,
                        int vector_option, std::string_view port, int port_option, int& ierr) {
  opens.push_back({std::string(chrset), std::string(vector), std::string(port), chrset_option,
                   vector_option, port_option});
  ierr = open_error;
  clear_cells();
  note("open " + std::string(trimmed(chrset)) + " " + std::to_string(chrset_option) + " " +
       std::string(trimmed(vector)) + " " + std::to_string(vector_option) + " " +
       std::string(trimmed(port)) + " " + std::to_string(port_option) +
       " -> ierr=" + std::to_string(ierr));
}

void RecordingKit::page(float rotation, float xscale, float yscale, float xoffset,
                        float yoffset) {
  pages.push_back({rotation, xscale, yscale, xoffset, yoffset});
  note("page " + num(rotation) + " " + num(xscale) + " " + num(yscale) + " " + num(xoffset) +
       " " + num(yoffset));
}

void RecordingKit::background(int colour) {
  background_ = colour;
  note("background " + std::to_string(colour));
}

void RecordingKit::pen(int colour) {
  pen_ = colour;
  note("pen " + std::to_string(colour));
}

void RecordingKit::scale(const float* data, int n, float length, int log, float& start,
                         float& end, AxisScale& s, bool vertical) {
  // The numbers measured as the screen kit measures them under the last page transformation.
  double pixels_per_inch = 0;
  // With no page recorded yet, the resolution passed on stays 0. Horizontal axes take the smaller
  // of the two resolutions, and fabs lets a negative page scale count by its size.
  if (!pages.empty()) {
    const double down = std::fabs(pages.back().yscale * ScreenKit::kPixelsPerInchY);
    pixels_per_inch = vertical ? down : std::min(std::fabs(pages.back().xscale * ScreenKit::kPixelsPerInchX), down);
  }
  // Must run before the record is filled, since start, end and s are stored and logged as results.
  // The parameter log hides the transcript member here, which note() still reaches.
  nice_scale(data, n, length, log, start, end, s, pixels_per_inch, vertical);
  Scale r;
  if (data != nullptr && n > 0) r.data.assign(data, data + n);
  r.n = n;
  r.length = length;
  r.log = log;
  r.vertical = vertical;
  r.start = start;
  r.end = end;
  r.s = s;
  scales.push_back(std::move(r));
  note("scale n=" + std::to_string(n) + " len=" + num(length) + " log=" + std::to_string(log) +
       " -> " + num(start) + " " + num(end) + " " + params(s));
}

void RecordingKit::axis(float x, float y, std::string_view title, int ntitle, float length,
                        float angle, float title_height, float number_height, int log,
                        float start, float end, const AxisScale& s) {
  // Braced values follow the declaration order of Axis, so a field added or moved there must be
  // matched here. The title is kept whole, whatever ntitle says.
  axes.push_back({x, y, std::string(title), ntitle, length, angle, title_height, number_height,
                  log, start, end, s, pen_});
  note("axis at " + num(x) + " " + num(y) + " title=" + quoted(title) + " ntitle=" +
       std::to_string(ntitle) + " len=" + num(length) + " angle=" + num(angle) + " h=" +
       num(title_height) + " " + num(number_height) + " log=" + std::to_string(log) + " " +
       num(start) + " " + num(end) + " " + params(s));
}

void RecordingKit::grid(float x, float y, float xlength, float xdiv_length, int nxdiv,
                        int xminor, float ylength, float ydiv_length, int nydiv, int yminor,
                        float rotation, int type, int style) {
  grids.push_back({x, y, xlength, xdiv_length, nxdiv, xminor, ylength, ydiv_length, nydiv,
                   yminor, rotation, type, style, pen_});
  // Each direction reads length/division*count,minor: a length of 6 in 6 divisions of 1 with minor
  // 2 gives "x=6/1*6,2".
  note("grid at " + num(x) + " " + num(y) + " x=" + num(xlength) + "/" + num(xdiv_length) + "*" +
       std::to_string(nxdiv) + "," + std::to_string(xminor) + " y=" + num(ylength) + "/" +
       num(ydiv_length) + "*" + std::to_string(nydiv) + "," + std::to_string(yminor) +
       " rotation=" + num(rotation) + " type=" + std::to_string(type) +
       " style=" + std::to_string(style));
}

void RecordingKit::curve(const float* x, const float* y, int n, int type, int mode, int marker,
                         float marker_height, float x0, float y0, float xlength, float ylength,
                         float xmin, float xmax, float ymin, float ymax) {
  Curve c;
  // Points are copied only when both arrays are present and n is positive; c.n keeps the count as
  // passed, so it can differ from the size of c.x.
  if (x != nullptr && y != nullptr && n > 0) {
    c.x.assign(x, x + n);
    c.y.assign(y, y + n);
  }
  c.n = n;
  c.type = type;
  c.mode = mode;
  c.marker = marker;
  c.marker_height = marker_height;
  c.x0 = x0;
  c.y0 = y0;
  c.xlength = xlength;
  c.ylength = ylength;
  c.xmin = xmin;
  c.xmax = xmax;
  c.ymin = ymin;
  c.ymax = ymax;
  c.colour = pen_;
  curves.push_back(std::move(c));
  note("curve n=" + std::to_string(n) + " type=" + std::to_string(type) + " mode=" +
       std::to_string(mode) + " marker=" + std::to_string(marker) + " h=" + num(marker_height) +
       " at " + num(x0) + " " + num(y0) + " size " + num(xlength) + " " + num(ylength) +
       " x=" + num(xmin) + ".." + num(xmax) + " y=" + num(ymin) + ".." + num(ymax) +
       " pen=" + std::to_string(pen_));
}

float RecordingKit::measure(std::string_view text, float height, int justify) {
  // Four characters at height 0.5 give 4 * 0.9 * 0.5 = 1.8, so justify 2 answers 0.9, justify 3
  // answers 1.8 and any other value 0.
  const float length = static_cast<float>(text.size()) * kCharWidth * height;
  const float offset = justify == 2 ? length / 2 : justify == 3 ? length : 0.0f;
  measures.push_back({std::string(text), height, justify, offset});
  note("measure " + quoted(text) + " h=" + num(height) + " justify=" + std::to_string(justify) +
       " -> " + num(offset));
  return offset;
}

void RecordingKit::text(std::string_view text, float height, float angle, float x, float y) {
  texts.push_back({std::string(text), height, angle, x, y, pen_});
  note("text " + quoted(text) + " h=" + num(height) + " angle=" + num(angle) + " at " + num(x) +
       " " + num(y) + " pen=" + std::to_string(pen_));
}

void RecordingKit::put_char(int row, int col, unsigned char code) {
  // Counted and logged even when the position is off the grid, so a test can detect stray writes
  // that leave no cell behind. The code is logged as a number: 'A' appears as 65.
  ++cell_writes;
  if (in_grid(row, col)) {
    cells_[row * kCols + col] = code;
    cell_colours_[row * kCols + col] = pen_;
  }
  note("char " + std::to_string(row) + " " + std::to_string(col) + " " + std::to_string(code) +
       " pen=" + std::to_string(pen_));
}

void RecordingKit::close(int& status1, int& status2) {
  ++closes;
  status1 = end_of_input ? kInputEnded : 0;
  status2 = 0;
  note("close");
}

}  // namespace kit
