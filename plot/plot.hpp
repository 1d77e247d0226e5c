// The plot layer: panels, curves, titles, texts and the explanation box, drawn through
// the plotting kit. Arrays are passed as a pointer to element 1.
#pragma once

#include <string_view>

namespace kit {
class Kit;
}

namespace plot {

// The shared plot state: corners of the most recent panel (page fractions) and its
// axis limits (data units). Zero at program start.
struct PltCom {
  float XL = 0, YB = 0, XR = 0, YT = 0;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
extern PltCom PLTCOM;

// The kit every later call draws through (the real one over the screen, or a test double).
void use_kit(kit::Kit& k);
// The kit in use; with none given, stops with "No plotting kit in use.".
kit::Kit& current_kit();
// Back to the state at program start (PLTCOM, PXY's kept state, DIALOG's set-up); for tests.
// The kit given to use_kit stays in use.
void reset_state();

// Every failure below stops the program (plot::ProgramStop, plot/stop.hpp) with its line.

// Open the kit (file names "CHRSET03.GRF" and "VECTOR.GRF", port "lpt1"), page
// transformation 0, 1, 0.92, 1.4, 0, background colour 1. A failed open stops with
// "PLTBEG error" and the code in 4 columns, then "Stop - Program terminated." (two lines).
void PLTBEG();
// White pen, then close the kit: waits for ENTER (end of input stops with kEndOfInput).
void PLTEND();
// One curve through (X(i), Y(i)), i = 1..N, in page fractions XL, YB, XR, YT.
//   ITYPE  1 lin/lin, 2 log x, 3 log y, 4 log/log; a new panel with ITYPE >= 5 stops with
//          "PXY: Nonvalid value for ITYPE."
//   ISYM   0 line, 1 and 2 the kit's other line styles, 3 line and markers, 4 markers,
//          5 invisible (sets a panel's axes); markers 16..31 cycle per panel
//   ISEQ   mod 10 in 0..1 or negative: new panel, else overlay on the last one;
//          <= 1 opens the screen first; 0 or 3 closes it afterwards
//   IAXIS  1: no divisions on the axes;  IGRID 3: grid, 1: no axis title count
// A new panel stops with "X data has zero range." or "Y data has zero range." when no two
// neighbouring values differ (also N < 2); overlays are not checked. Curve colours: 14 for
// the first curve of a panel, then 10, 11, 12, 13, 14, 10, ...
void PXY(const float* X, const float* Y, int N, int ITYPE, int ISYM, int ISEQ, int IAXIS,
         int IGRID, float XL, float YB, float XR, float YT);
// PXY with X(i) = X0 + (i - 1)·DX; N > 4096 stops with "N too large in PY.".
void PY(float X0, float DX, const float* Y, int N, int ITYPE, int ISYM, int ISEQ, int IAXIS,
        int IGRID, float XL, float YB, float XR, float YT);
// Axis titles of the current panel: xtitle centred 0.45 inch below it, ytitle centred
// 0.55 inch left of it, rotated 90 degrees; white, height in inches.
void PLABEL(std::string_view xtitle, std::string_view ytitle, float height);
// Text at a data point of the current panel (height >= 0) or at page fractions (height < 0),
// height |height| inches, in the current pen colour; every character, trailing blanks too.
void PTEXT(std::string_view text, float height, float x, float y);

// Box with the first n 70-character page lines, top-left frame cell at (row, col): cut to
// their common width (at least 2), framed in yellow, text in light red, pen left at 1.
// Stops with "DIALOG error." when DIALOG rejects the box, or when n lines at that width
// exceed the 1050-character packed buffer (never with 15 lines or fewer).
void TXTBOX(const std::string_view* lines, int n, int row, int col);
// Box of nlines rows of width characters from the packed text (nchars characters; never
// read past text.size()). style must be 1 (2 and 3 stop with "Stop - Program terminated.").
// ierr = 1 and nothing drawn for nchars < 0, a corner outside the 30x80 grid or a style
// outside 1..3; else ierr = 0 and status = 1. Cells beyond the grid are not written.
void DIALOG(int style, int row, int col, std::string_view text, int nchars, int nlines,
            int width, int& reply, int& status, int& ierr);

}  // namespace plot
