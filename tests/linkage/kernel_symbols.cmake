# cmake -DNM=<nm> -DLIBRARY=<libqvdsp.a> -DOBJECTS=<object;...> -P kernel_symbols.cmake
# Fails when a qv::detail symbol is defined both in LIBRARY and in one of OBJECTS, or when
# LIBRARY defines a qv::detail symbol outside the library's own inline namespace (the
# out-of-line functions of simd/dispatch.cpp and the build-time twiddle tables, each
# defined once in the library, excepted).
cmake_minimum_required(VERSION 3.20)

# Demangled names of the defined qv::detail symbols of a file, one per list element.
function(detail_symbols file out)
  execute_process(COMMAND ${NM} --defined-only -C ${file}
    OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} ${file}: ${err}")
  endif()
  # List separators and brackets (which group list elements) out of the names.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "{" text "${text}")
  string(REPLACE "]" "}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    # "<address> <type> <name>": W/V weak, T/D/B/R global, u unique global; the other
    # lower-case types are local to their object and cannot be shared.
    if(line MATCHES "^[0-9a-fA-F]* [A-Zu] (qv::detail::.*)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

detail_symbols(${LIBRARY} library)
list(LENGTH library count)
if(count EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} defines no qv::detail symbol: nm gave nothing to check")
endif()
set(faults)
foreach(name IN LISTS library)
  if(NOT name MATCHES "^qv::detail::(simd::)?in_library::"
     AND NOT name MATCHES "^qv::detail::simd::(use_wide|wide_supported)\\("
     AND NOT name MATCHES "^qv::detail::fft::kTwiddle")
    list(APPEND faults "library symbol outside the library's namespace: ${name}")
  endif()
endforeach()
foreach(object IN LISTS OBJECTS)
  detail_symbols(${object} theirs)
  foreach(name IN LISTS theirs)
    if(name IN_LIST library)
      list(APPEND faults "defined in the library and in ${object}: ${name}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH OBJECTS objects)
message(STATUS "${count} qv::detail symbols of the library, none shared with ${objects} test objects")
