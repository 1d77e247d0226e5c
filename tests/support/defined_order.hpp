// The filters' defined order (dsp/reference) with the error code as the return value, for
// tables that compare a routine's code, output and state with it.
#pragma once

#include "dsp/reference/reference.hpp"

namespace qvtest::straight {

// routine(args..., ierror), returning ierror.
template <class Routine, class... Args>
int code_of(Routine routine, Args... args) {
  int e = -1;
  routine(args..., e);
  return e;
}

inline constexpr auto filt = [](auto... args) { return code_of(qv::reference::qvfilt, args...); };
inline constexpr auto fltr = [](auto... args) { return code_of(qv::reference::qvfltr, args...); };
inline constexpr auto cflt = [](auto... args) { return code_of(qv::reference::qvcflt, args...); };
inline constexpr auto pflt = [](auto... args) { return code_of(qv::reference::qvpflt, args...); };
inline constexpr auto latf = [](auto... args) { return code_of(qv::reference::qvlatf, args...); };

}  // namespace qvtest::straight
