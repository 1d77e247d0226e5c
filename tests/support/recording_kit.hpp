// A plotting kit that draws nothing and records every call: one transcript line per
// call, and the arguments (arrays copied) for tests to check. Its scale operation is the
// real kit's, so a layer under test gets the limits and tick parameters the screen gets.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "plot/kit/kit.hpp"

namespace kit {

class RecordingKit : public Kit {
 public:
  RecordingKit() { clear_cells(); }

  // ---- Set-up (before the calls) ----
  int open_error = 0;         // what open() puts into ierr
  int device = 1;             // what device_kind() answers
  bool end_of_input = false;  // close() reports the end of the input (kInputEnded)

  // ---- What was passed ----
  struct Open {
    std::string chrset, vector, port;  // as passed, blank padding included
    int chrset_option = 0, vector_option = 0, port_option = 0;
  };
  struct Page {
    float rotation = 0, xscale = 0, yscale = 0, xoffset = 0, yoffset = 0;
  };
  struct Scale {
    std::vector<float> data;
    int n = 0;
    float length = 0;
    int log = 0;
    bool vertical = false;
    float start = 0, end = 0;  // the results
    AxisScale s;
  };
  struct Axis {
    float x = 0, y = 0;
    std::string title;
    int ntitle = 0;
    float length = 0, angle = 0, title_height = 0, number_height = 0;
    int log = 0;
    float start = 0, end = 0;
    AxisScale s;
    int colour = 0;
  };
  struct Grid {
    float x = 0, y = 0, xlength = 0, xdiv_length = 0;
    int nxdiv = 0, xminor = 0;
    float ylength = 0, ydiv_length = 0;
    int nydiv = 0, yminor = 0;
    float rotation = 0;
    int type = 0, style = 0;
    int colour = 0;
  };
  struct Curve {
    std::vector<float> x, y;  // the n points passed
    int n = 0, type = 0, mode = 0, marker = 0;
    float marker_height = 0, x0 = 0, y0 = 0, xlength = 0, ylength = 0;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int colour = 0;  // pen colour when it was drawn
  };
  struct Measure {
    std::string text;
    float height = 0;
    int justify = 0;
    float offset = 0;  // the answer
  };
  struct Text {
    std::string text;
    float height = 0, angle = 0, x = 0, y = 0;
    int colour = 0;
  };

  std::vector<std::string> log;  // the transcript, one line per call
  std::vector<Open> opens;
  std::vector<Page> pages;
  std::vector<Scale> scales;
  std::vector<Axis> axes;
  std::vector<Grid> grids;
  std::vector<Curve> curves;
  std::vector<Measure> measures;
  std::vector<Text> texts;
  int closes = 0;
  int cell_writes = 0;  // put_char calls, inside the grid or not

  // ---- Convenience for tests ----
  int pen_colour() const { return pen_; }
  int background_colour() const { return background_; }
  // The cell grid as written since the last open (0 where nothing was written).
  unsigned char cell(int row, int col) const;
  int cell_colour(int row, int col) const;  // -1 where nothing was written
  // Characters of cells (row, col .. col + n - 1); unwritten cells read as '\0'.
  std::string cells(int row, int col, int n) const;
  // The transcript lines that start with the prefix ("curve", "pen", ...).
  std::vector<std::string> calls(std::string_view prefix) const;
  // The whole transcript, lines joined by '\n', optionally without the put_char lines.
  std::string transcript(bool with_cells = true) const;
  // Forget every record (the set-up stays).
  void clear();

  // ---- Kit ----
  void open(std::string_view chrset, int chrset_option, std::string_view vector,
            int vector_option, std::string_view port, int port_option, int& ierr) override;
  int device_kind() const override { return device; }
  void page(float rotation, float xscale, float yscale, float xoffset, float yoffset) override;
  void background(int colour) override;
  void pen(int colour) override;
  void scale(const float* data, int n, float length, int log, float& start, float& end,
             AxisScale& s, bool vertical) override;
  void axis(float x, float y, std::string_view title, int ntitle, float length, float angle,
            float title_height, float number_height, int log, float start, float end,
            const AxisScale& s) override;
  void grid(float x, float y, float xlength, float xdiv_length, int nxdiv, int xminor,
            float ylength, float ydiv_length, int nydiv, int yminor, float rotation, int type,
            int style) override;
  void curve(const float* x, const float* y, int n, int type, int mode, int marker,
             float marker_height, float x0, float y0, float xlength, float ylength, float xmin,
             float xmax, float ymin, float ymax) override;
  float measure(std::string_view text, float height, int justify) override;
  void text(std::string_view text, float height, float angle, float x, float y) override;
  void put_char(int row, int col, unsigned char code) override;
  void close(int& status1, int& status2) override;

  static constexpr int kRows = 30, kCols = 80;
  // Width the recording kit gives a character of height h in measure(): 0.9·h inches.
  static constexpr float kCharWidth = 0.9f;

 private:
  void note(std::string line) { log.push_back(std::move(line)); }
  void clear_cells();

  int pen_ = 0;
  int background_ = 0;
  std::array<unsigned char, kRows * kCols> cells_{};
  std::array<int, kRows * kCols> cell_colours_{};
};

}  // namespace kit
