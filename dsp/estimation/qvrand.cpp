// qvrand: uniform pseudo-random numbers from a caller-held seed.
#include <qvdsp/qv.hpp>

#include <cstdint>

float qvrand(int& iseed) noexcept {
  // iseed <- 2045*iseed + 1, wrapping modulo 2^32: formed in unsigned arithmetic, where
  // wrapping is defined, and read back as two's complement.
  const std::uint32_t wrapped = 2045u * static_cast<std::uint32_t>(iseed) + 1u;
  const std::int32_t state = static_cast<std::int32_t>(wrapped);
  // Remainder after division by 2^20, truncated toward zero: keeps the sign of state.
  iseed = state % 1048576;
  return static_cast<float>(iseed + 1) / 1048577.0f;
}
