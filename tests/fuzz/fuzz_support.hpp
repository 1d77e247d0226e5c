// Shared pieces of the fuzz targets: a reader that turns the fuzzer's bytes into
// arguments, arrays of exactly the documented extent between guard zones, and the checks.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define QV_FUZZ_ASAN 1
#endif
#endif

namespace fuzz {

// Stops the run with a message naming the routine: libFuzzer records the input.
[[noreturn]] inline void fail(const char* routine, const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s: %s\n", routine, what);
  std::abort();
}

inline void check(bool ok, const char* routine, const char* what) {
  if (!ok) fail(routine, what);
}

// How real arguments and samples are drawn. kModerate keeps every value in [-128, 128]
// (outputs of a successful call must then be finite); kWide takes any finite float;
// kAny lets NaN and infinities through (only memory safety and the codes are checked).
enum class Values { kModerate, kWide, kAny };

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

  bool empty() const { return p_ == end_; }

  std::uint8_t byte() { return p_ == end_ ? 0 : *p_++; }

  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }

  // An integer in lo..hi (lo <= hi, both small enough that hi - lo fits in 32 bits).
  int range(int lo, int hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<std::int64_t>(u32() % span));
  }

  // A count or index: mostly small, sometimes one of the ends of the int range, where
  // size arithmetic overflows.
  int size(int lo, int hi) {
    static const int kExtremes[] = {INT_MIN,        INT_MIN + 1, -1,          0,
                                    1,              2,           (1 << 24) + 1, 1 << 30,
                                    (1 << 30) + 1,  INT_MAX / 2, INT_MAX - 1,   INT_MAX};
    const std::uint8_t sel = byte();
    if (sel < 16) return kExtremes[sel % (sizeof kExtremes / sizeof kExtremes[0])];
    return range(lo, hi);
  }

  float real(Values mode) {
    switch (mode) {
      case Values::kModerate: {
        const auto v = static_cast<std::int16_t>(u32() & 0xffff);
        return static_cast<float>(v) / 256.0f;
      }
      case Values::kWide: {
        std::uint32_t bits = u32();
        if ((bits & 0x7f800000u) == 0x7f800000u) bits &= ~0x00800000u;  // finite exponent
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
      }
      case Values::kAny:
      default: {
        const std::uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
      }
    }
  }

  // A frequency or other parameter: mostly in [lo, hi], sometimes a value from the mode.
  float param(float lo, float hi, Values mode) {
    const std::uint8_t sel = byte();
    if (sel < 24) return real(mode);
    if (sel < 32) {
      static const float kEdges[] = {0.0f, 0.5f, 1.0f, -0.0f, 0.25f, 1e-30f, 1e30f, -1.0f};
      return kEdges[sel % 8];
    }
    return lo + (hi - lo) * static_cast<float>(u32() % 1000001u) / 1000000.0f;
  }

  Values mode() {
    const std::uint8_t m = byte() % 8;
    return m < 5 ? Values::kModerate : m < 7 ? Values::kWide : Values::kAny;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// The largest array a call may need; a call whose documented extent is larger is made
// only where the routine must refuse it before touching any array.
constexpr long long kMaxExtent = 1 << 16;

// n elements of T between two guard zones. The zones are poisoned for AddressSanitizer
// (any read or write there stops the run) and hold a byte pattern that is checked when
// the array goes, for builds without it.
template <class T>
class Guarded {
 public:
  static constexpr std::size_t kGuard = 64;  // bytes on each side

  explicit Guarded(long long n) : n_(n < 0 ? 0 : static_cast<std::size_t>(n)) {
    bytes_.assign(kGuard + n_ * sizeof(T) + kGuard, kFill);
    std::memset(bytes_.data() + kGuard, 0, n_ * sizeof(T));
#ifdef QV_FUZZ_ASAN
    ASAN_POISON_MEMORY_REGION(bytes_.data(), kGuard);
    ASAN_POISON_MEMORY_REGION(bytes_.data() + kGuard + n_ * sizeof(T), kGuard);
#endif
  }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  ~Guarded() {
#ifdef QV_FUZZ_ASAN
    ASAN_UNPOISON_MEMORY_REGION(bytes_.data(), bytes_.size());
#endif
    for (std::size_t i = 0; i < kGuard; ++i)
      if (bytes_[i] != kFill || bytes_[kGuard + n_ * sizeof(T) + i] != kFill)
        fail("guard zone", "written outside the array");
  }

  T* data() { return reinterpret_cast<T*>(bytes_.data() + kGuard); }
  const T* data() const { return reinterpret_cast<const T*>(bytes_.data() + kGuard); }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

  void fill(Input& in, Values mode) {
    for (std::size_t i = 0; i < n_; ++i) data()[i] = make(in, mode);
  }

  bool finite() const {
    for (std::size_t i = 0; i < n_; ++i)
      if (!is_finite(data()[i])) return false;
    return true;
  }

  // The contents as they are now, to compare with later.
  std::vector<unsigned char> snapshot() const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data());
    return std::vector<unsigned char>(p, p + n_ * sizeof(T));
  }
  bool unchanged(const std::vector<unsigned char>& s) const { return s == snapshot(); }

 private:
  static constexpr unsigned char kFill = 0xA5;

  static T make(Input& in, Values mode) {
    if constexpr (std::is_same_v<T, float>) {
      return in.real(mode);
    } else if constexpr (std::is_same_v<T, double>) {
      return static_cast<double>(in.real(mode));
    } else if constexpr (std::is_same_v<T, int>) {
      return mode == Values::kModerate ? in.range(-1000, 1000) : static_cast<int>(in.u32());
    } else {
      const auto re = in.real(mode);
      return T(re, in.real(mode));
    }
  }
  template <class U>
  static bool is_finite(const U& v) {
    if constexpr (std::is_same_v<U, int>) return true;
    else if constexpr (std::is_floating_point_v<U>) return std::isfinite(v);
    else return std::isfinite(v.real()) && std::isfinite(v.imag());
  }

  std::size_t n_;
  std::vector<unsigned char> bytes_;
};

inline bool finite(float v) { return std::isfinite(v); }
inline bool finite(std::complex<float> v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); }

// Extent of an array with indices 0..last, or -1 when it cannot be allocated here.
inline long long extent(long long last) {
  if (last < -1) return 0;
  return last + 1 > kMaxExtent ? -1 : last + 1;
}

// One input of a family's target runs one of its routines' checks, the first byte choosing.
template <std::size_t N>
int run_one(const std::uint8_t* data, std::size_t size, void (*const (&checks)[N])(Input&)) {
  Input in(data, size);
  checks[in.byte() % N](in);
  return 0;
}

}  // namespace fuzz
