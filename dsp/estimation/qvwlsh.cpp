// qvwlsh: value wal(i, j) of the sequency-ordered Walsh function i of 2^m points at point j.
#include <qvdsp/qv.hpp>

float qvwlsh(int m, int i, int j) noexcept {
  // Outside 1 <= m <= 31, 0 <= i, j < 2^m there is no such function or point: 0,
  // which is neither Walsh value.
  if (m < 1 || m > 31 || i < 0 || j < 0) return 0.0f;
  if (m < 31 && (i >= (1 << m) || j >= (1 << m))) return 0.0f;

  // Bits taken by integer division as h halves from 2^(m-1) and g doubles from 2.
  int h = 1 << (m - 1);
  int r = ((i / h) % 2) * (j % 2);
  int g = 2;
  for (int u = 1; u <= m - 1; ++u) {
    r += ((i / (h / 2)) % 2 + (i / h) % 2) * ((j / g) % 2);
    h /= 2;
    if (u < m - 1) g *= 2;
  }
  return (r % 2 == 0) ? 1.0f : -1.0f;
}
