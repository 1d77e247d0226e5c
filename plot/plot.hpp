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
kit::Kit& current_kit();
// Back to the state at program start (PLTCOM, PXY's kept state, DIALOG's set-up); for tests.
void reset_state();

void PLTBEG();
void PLTEND();
void PXY(const float* X, const float* Y, int N, int ITYPE, int ISYM, int ISEQ, int IAXIS,
         int IGRID, float XL, float YB, float XR, float YT);
void PY(float X0, float DX, const float* Y, int N, int ITYPE, int ISYM, int ISEQ, int IAXIS,
        int IGRID, float XL, float YB, float XR, float YT);
void PLABEL(std::string_view xtitle, std::string_view ytitle, float height);
void PTEXT(std::string_view text, float height, float x, float y);

// Box with the first n 70-character page lines, top-left frame cell at (row, col).
void TXTBOX(const std::string_view* lines, int n, int row, int col);
void DIALOG(int style, int row, int col, std::string_view text, int nchars, int nlines,
            int width, int& reply, int& status, int& ierr);

}  // namespace plot
