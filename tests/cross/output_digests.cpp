// Prints one digest per routine of its output bits over a fixed set of inputs, so that
// builds for different processors can be compared line by line. With a file of digests as
// its argument (another build's output), it also fails unless every line is the same.
// The bits are hashed in little-endian order whatever the target's byte order.
#include <qvdsp/qv.hpp>

#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// FNV-1a over the values' bit patterns, least significant byte first.
struct Digest {
  // Running state, started at the FNV offset basis. It carries over from one add to the next, so
  // the order of the add calls is part of the result.
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Hashes the low n bytes of v. Shifting picks the bytes by value, not by memory position, which
  // is what keeps the order the same on every target. n must not exceed 8, since a shift by 64
  // bits is undefined.
  void bytes(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
  }
  // Copies the bit pattern instead of converting the value, so results that compare equal, such as
  // 0.0 and -0.0, still give different digests.
  void add(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    bytes(u, 4);
  }
  void add(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    bytes(u, 8);
  }
  void add(int v) { bytes(static_cast<std::uint32_t>(v), 4); }
  template <class T> void add(const std::complex<T>& v) {
    add(v.real());
    add(v.imag());
  }
  // Only the elements go in, not the length: {1, 2} then {3} hashes like {1} then {2, 3}.
  template <class T> void add(const std::vector<T>& v) {
    for (const T& e : v) add(e);
  }
};

// Samples in [-1, 1) from an integer generator: exactly the same values on every target.
struct Samples {
  std::uint64_t s;
  explicit Samples(std::uint64_t seed) : s(seed) {}
  std::uint64_t next() {
    // Unsigned arithmetic wraps modulo 2^64 by definition, so the sequence does not depend on the
    // platform. The low 11 bits are dropped because the low bits of such a generator repeat
    // soonest.
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s >> 11;  // 53 bits
  }
  // The shift leaves 24 bits, which a float holds exactly, and the scaling and subtraction are
  // exact too. 0 gives -1, 2^23 gives 0 and 2^24 - 1 gives 1 - 2^-23.
  float f() { return static_cast<float>(static_cast<std::int64_t>(next() >> 29)) * 0x1p-23f - 1.0f; }
  // The same scheme with all 53 bits, the precision of a double: the largest result is 1 - 2^-52.
  double d() { return static_cast<double>(next()) * 0x1p-52 - 1.0; }
};

// Keeps a copy of everything printed, for the comparison with the expected file at the end of
// main.
std::ostringstream lines;

void print(const char* name, const Digest& d) {
  char line[64];
  // The cast matches %llx where uint64_t is a different type, such as unsigned long.
  std::snprintf(line, sizeof line, "%-7s %016llx\n", name, static_cast<unsigned long long>(d.h));
  std::fputs(line, stdout);
  lines << line;
}

}  // namespace

int main(int argc, char** argv) {
  const int lengths[] = {2, 8, 64, 1024, 2048, 65536, 131072};
  {
    Digest d;
    for (int N : lengths)
      for (int isign : {-1, 1}) {
        // Seeded by the length and made anew for each sign, so both directions transform the same
        // input.
        Samples r(static_cast<std::uint64_t>(N));
        std::vector<std::complex<float>> x(static_cast<std::size_t>(N));
        // A braced list is evaluated left to right, so the real part takes the first sample with
        // every compiler. Plain function arguments would not guarantee that.
        for (auto& v : x) v = {r.f(), r.f()};
        qvfft(x.data(), N, isign);
        d.add(x);
      }
    print("qvfft", d);
  }
  {
    Digest d;
    for (int N : lengths)
      for (int isign : {-1, 1}) {
        Samples r(static_cast<std::uint64_t>(N));
        std::vector<std::complex<double>> x(static_cast<std::size_t>(N));
        for (auto& v : x) v = {r.d(), r.d()};
        qvdfft(x.data(), N, isign);
        d.add(x);
      }
    print("qvdfft", d);
  }
  {
    Digest d;
    for (int N : lengths) {
      Samples r(static_cast<std::uint64_t>(N));
      // The N/2 + 1 complex bins of a real transform take N + 2 floats. Both extra elements are
      // hashed as well.
      std::vector<float> x(static_cast<std::size_t>(N) + 2);
      for (int i = 0; i < N; ++i) x[i] = r.f();
      qvrfft(x.data(), N);
      d.add(x);
      // Works on the output of the forward call, so a difference there normally shows in this part
      // too.
      qvifft(x.data(), N);
      d.add(x);
      std::vector<double> y(static_cast<std::size_t>(N) + 2);
      for (int i = 0; i < N; ++i) y[i] = r.d();
      qvdrft(y.data(), N);
      d.add(y);
      qvdift(y.data(), N);
      d.add(y);
    }
    print("realfft", d);
  }
  {
    Digest d;
    Samples r(7);
    std::vector<float> x(10000);
    for (auto& v : x) v = r.f();
    for (int M : {4, 16, 256, 2048})
      for (int iwindo = 1; iwindo <= 6; ++iwindo) {
        // Fresh, zeroed buffers for each call, so nothing carries over from the previous window or
        // segment size. For M = 4 they hold 5 and 10 floats.
        std::vector<float> y(static_cast<std::size_t>(M) + 1), w(2 * static_cast<std::size_t>(M) + 2);
        int nseg = 0, ierror = -1;
        // The length argument is the last index, 9999, not the count of 10000.
        qvpowr(x.data(), y.data(), w.data(), static_cast<int>(x.size()) - 1, M, iwindo, 0.5f, nseg,
               ierror);
        d.add(y);
        d.add(nseg);
        d.add(ierror);
      }
    print("qvpowr", d);
  }
  {
    Digest d;
    for (int iwindo = 1; iwindo <= 6; ++iwindo) {
      for (int N = 1; N <= 260; ++N)
        for (int k = 0; k < N; ++k) d.add(qvwndo(iwindo, N, k));
      for (int N : {1000, 4096, 65537})
        for (int k = 0; k < N; ++k) d.add(qvwndo(iwindo, N, k));
    }
    print("qvwndo", d);
  }
  {
    Digest d;
    for (int N : {1, 2, 7, 64, 300, 1031})
      for (int isign : {-1, 1}) {
        Samples r(static_cast<std::uint64_t>(N) + 1);
        std::vector<std::complex<float>> x(static_cast<std::size_t>(N)), X(x.size());
        for (auto& v : x) v = {r.f(), r.f()};
        qvcdft(x.data(), X.data(), N, isign);
        d.add(X);
      }
    print("qvcdft", d);
  }
  {
    Digest d, di;
    for (int N : {1, 2, 7, 64, 301, 1030}) {
      Samples r(static_cast<std::uint64_t>(N) + 2);
      std::vector<float> x(static_cast<std::size_t>(N)), y(x.size());
      for (auto& v : x) v = r.f();
      std::vector<std::complex<float>> X(static_cast<std::size_t>(N) / 2 + 1);
      qvdft(x.data(), X.data(), N);
      d.add(X);
      // X is hashed before this call, so the qvdft digest is settled first. The inverse starts
      // from that computed X, so a changed qvdft line can bring a changed qvidft line with it.
      qvidft(X.data(), y.data(), N);
      di.add(y);
    }
    print("qvdft", d);
    print("qvidft", di);
  }
  {
    Digest d;
    Samples r(11);
    std::vector<float> x(5000);
    for (auto& v : x) v = r.f();
    for (float f : {0.0f, 0.001f, 0.1f, 0.25f, 0.3333f, 0.5f, 0.77f, 1.5f, -0.2f, 123.456f})
      for (int N : {1, 100, 5000}) d.add(qvcomp(x.data(), N, f));
    print("qvcomp", d);
  }
  {
    Digest d;
    const struct { int M, N; float f1, f2; } cases[] = {
        {7, 3, 0.0f, 0.5f}, {255, 100, 0.1f, 0.2f}, {1023, 511, -0.25f, 0.25f}, {4095, 1000, 0.0f, 1.0f}};
    for (const auto& c : cases) {
      Samples r(static_cast<std::uint64_t>(c.M));
      // Indices 0 to M are allocated but only 0 to N are filled; the rest stay zero.
      std::vector<std::complex<float>> x(static_cast<std::size_t>(c.M) + 1), w(x.size());
      for (int n = 0; n <= c.N; ++n) x[n] = {r.f(), r.f()};
      int K = 0, ierror = -1;
      qvchrp(x.data(), c.M, c.N, c.f1, c.f2, w.data(), K, ierror);
      d.add(x);
      d.add(ierror);
    }
    print("qvchrp", d);
  }
  if (argc < 2) return 0;
  std::ifstream in(argv[1]);
  std::stringstream expected;
  expected << in.rdbuf();
  // A file that cannot be opened leaves the stream failed and counts as a difference. The texts
  // are compared whole, so a missing, extra or reordered line fails too.
  if (!in || expected.str() != lines.str()) {
    std::fprintf(stderr, "the digests differ from those of %s:\n%s", argv[1], expected.str().c_str());
    return 1;
  }
  return 0;
}
