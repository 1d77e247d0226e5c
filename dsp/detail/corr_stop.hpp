// The explained-power stopping rule shared by the Levinson and Durbin recursions.
#pragma once

namespace qv::detail::inline QV_DETAIL_COPY {

// True when raising the order no longer helps: both the previous and the new explained
// power are negligible, or the relative gain over a non-negligible previous value is
// below 1e-4. A negligible previous value followed by a real one lets the recursion go on.
inline bool explained_power_stalled(float e_old, float e_new) noexcept {
  const float tiny = 1.0e-10f;
  if (e_old <= tiny) return e_new <= tiny;
  return (e_new - e_old) / e_old < 1.0e-4f;
}

}  // namespace qv::detail
