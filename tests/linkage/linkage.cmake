# The library's inline kernels (dsp/detail) against the tests that instantiate the same
# kernels with their own flags: no such symbol is defined both in the library and in a
# test's objects, so the linker cannot keep a test's copy for a library routine; and every
# dsp/detail symbol of the library is in its own namespace, so a new kernel header cannot
# slip back into a shared one.
set(qv_kernel_tests filtering_fast_test spectral_fft_fast_tests spectral_spectrum_fast_tests
    spectral_window_fast_tests correlation_fast_tests)
set(qv_kernel_objects)
foreach(t IN LISTS qv_kernel_tests)
  if(TARGET ${t})
    list(APPEND qv_kernel_objects $<TARGET_OBJECTS:${t}>)
  endif()
endforeach()
add_test(NAME linkage.KernelsOfTheLibraryAreNotSharedWithOtherObjects
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:qvdsp>
          "-DOBJECTS=${qv_kernel_objects}"
          -P ${CMAKE_CURRENT_LIST_DIR}/kernel_symbols.cmake)
set_tests_properties(linkage.KernelsOfTheLibraryAreNotSharedWithOtherObjects PROPERTIES
  LABELS quick TIMEOUT 120)
