# Filter analysis and IIR design: gain, phase unwrapping, the analog prototypes, the band
# transformations and the bilinear transform, and the whole designs.
qv_add_test(design_test LABELS quick
  SOURCES filters/design_gain_test.cpp filters/design_prototype_test.cpp
          filters/design_iird_test.cpp
  LIBS qvdsp)
