// The plotting kit: the drawing operations the plot layer asks for.
//
// Positions and sizes are page inches (x to the right, y upward) unless said; the page
// transformation maps them onto the device. Text and cell operations draw in the current
// pen colour. ScreenKit draws into the 640x480 screen; the tests have a recording double.
// The kit stops nothing: it reports (close's status) and the plot layer stops the program.
#pragma once

#include <string_view>

namespace kit {

// Tick and division parameters of one axis, worked out by scale() and handed on
// unchanged to axis() and grid().
struct AxisScale {
  float step = 0;        // data units between divisions (a logarithmic axis: 1 decade)
  float div_length = 0;  // inches between divisions
  int ndiv = 0;          // number of divisions; its sign picks the side (see Kit::axis)
  int nsub = 0;          // subdivisions of one division shown as minor ticks (0 or 1: none)
  int digits = 0;        // characters in the widest number of the axis
  int decimals = 0;      // decimals of the numbers (-1 on a logarithmic axis: powers of ten)
};

// The marker code of an invisible marker (any code outside 16..31 draws nothing).
inline constexpr int kBlankMarker = 32;

// First status word of close() when the input ended before ENTER was read.
inline constexpr int kInputEnded = 1;

class Kit {
 public:
  virtual ~Kit() = default;

  // Open the plot device: character-set file, vector file and printer port, each with
  // its option number. ierr is 0 on success. Neither file is read.
  virtual void open(std::string_view chrset, int chrset_option, std::string_view vector,
                    int vector_option, std::string_view port, int port_option, int& ierr) = 0;
  // Kind of the device opened (3: a device on which the layer leaves the pen colours alone).
  virtual int device_kind() const = 0;

  // Page transformation: rotation (degrees), x and y scales, x and y offsets (inches):
  // x' = xoffset + xscale·(x·cos r − y·sin r), y' = yoffset + yscale·(x·sin r + y·cos r).
  virtual void page(float rotation, float xscale, float yscale, float xoffset, float yoffset) = 0;
  // Fill the device with the colour; blank character cells show it from now on.
  virtual void background(int colour) = 0;
  virtual void pen(int colour) = 0;

  // Axis limits for n data values on an axis of the given length (inches): round limits
  // start <= min and end >= max, and the tick parameters. log != 0: logarithmic axis
  // (limits are powers of ten enclosing the positive values). vertical: the axis runs up
  // the page (its numbers sit beside it, so only their height must fit a division).
  virtual void scale(const float* data, int n, float length, int log, float& start, float& end,
                     AxisScale& s, bool vertical) = 0;
  // Axis from (x, y) at the angle (degrees) and length (inches), ticks and numbers at the
  // divisions, values start..end. The title (its first |ntitle| characters) is written
  // beyond the numbers. Ticks, numbers and title fall on the clockwise side of the axis
  // direction (below an axis at 0 degrees), or on the counter-clockwise side (left of an
  // axis at 90 degrees) when ntitle or s.ndiv is negative. s.ndiv = 0: the axis line with
  // numbers at its two ends only.
  virtual void axis(float x, float y, std::string_view title, int ntitle, float length,
                    float angle, float title_height, float number_height, int log, float start,
                    float end, const AxisScale& s) = 0;
  // Grid over the rectangle of xlength by ylength from (x, y): lines at the divisions of
  // each axis, and xminor/yminor lines inside each division. rotation turns the grid
  // about (x, y) in degrees. type: 1 x logarithmic, 2 y logarithmic, 3 both (decade
  // divisions, minor lines at 2..9). style: four digits, x major, x minor, y major,
  // y minor lines on (1) or off (0); 1010 gives lines at the axis divisions.
  virtual void grid(float x, float y, float xlength, float xdiv_length, int nxdiv, int xminor,
                    float ylength, float ydiv_length, int nydiv, int yminor, float rotation,
                    int type, int style) = 0;
  // A curve of n points in the panel of xlength by ylength from (x, y) whose axes span
  // xmin..xmax and ymin..ymax. type: 0 linear, 1 x log, 2 y log, 3 both. mode: 1 line,
  // 2 dashed line, 3 dotted line, 4 line and markers, 5 markers only (the only mode that
  // draws a single point). Points outside the limits are drawn on the nearer edge.
  virtual void curve(const float* x, const float* y, int n, int type, int mode, int marker,
                     float marker_height, float x0, float y0, float xlength, float ylength,
                     float xmin, float xmax, float ymin, float ymax) = 0;

  // Offset (inches) that justifies the text at that height: justify 1 left (0),
  // 2 centred (half its length), 3 right (its length).
  virtual float measure(std::string_view text, float height, int justify) = 0;
  // Text from the start of its baseline at (x, y), capital height in inches, angle in
  // degrees counter-clockwise.
  virtual void text(std::string_view text, float height, float angle, float x, float y) = 0;
  // One character (code page 437) at a text cell, row 0..29 and column 0..79, on the
  // background colour; cells outside the grid are ignored.
  virtual void put_char(int row, int col, unsigned char code) = 0;

  // Close the plot: on the screen, wait for ENTER and give the console back. status1 is
  // kInputEnded when the input ended instead, else 0; status2 is 0.
  virtual void close(int& status1, int& status2) = 0;
};

}  // namespace kit
