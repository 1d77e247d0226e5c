# The plot layer through the recording kit, and the screen kit on pixels.
qv_add_test(plot_layer_test LABELS quick
  SOURCES plot/layer_test.cpp plot/textbox_test.cpp
  LIBS qv_plot qv_recording_kit)
qv_add_test(plot_kit_test LABELS quick
  SOURCES plot/scaling_test.cpp plot/screen_kit_test.cpp
  LIBS qv_plot qv_kit)
