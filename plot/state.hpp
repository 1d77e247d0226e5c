// State the plot layer keeps between calls (besides PLTCOM); internal to plot/.
#pragma once

#include "plot/kit/kit.hpp"

namespace plot::detail {

struct LayerState {
  kit::Kit* kit = nullptr;
  int device = 0;  // kind of device reported by the kit at PLTBEG

  // PXY: the current panel in inches and its axis parameters.
  float xorg = 0, yorg = 0, xlen = 0, ylen = 0;
  kit::AxisScale xscale, yscale;
  int colour = 0;          // pen colour index of the last curve
  int marker_counter = 0;  // 0..15
  int title_count = 0;     // 1, or 0 with IGRID = 1
  int curve_type = 0;
  int marker = 0;  // marker code of the last curve

  // DIALOG: tables set up on its first call.
  bool dialog_ready = false;
  unsigned char frame_top_left = 0, frame_top_right = 0, frame_bottom_left = 0,
                frame_bottom_right = 0, frame_horizontal = 0, frame_vertical = 0, fill = 0;
  int frame_colour = 0, text_colour = 0, final_colour = 0;
  int margin_cols = 0, margin_rows = 0;
};

LayerState& state();

// Pen colour for the layer's own colour steps: left alone on a device of kind 3.
void layer_pen(int colour);

}  // namespace plot::detail
