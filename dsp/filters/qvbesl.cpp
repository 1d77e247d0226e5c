// qvbesl: whole order-n Bessel analog lowpass prototype theta_n(0)/theta_n(tau*s).
#include <qvdsp/qv.hpp>

#include <cfloat>
#include <cmath>

namespace {

// (2n - i)! / (2^(n-i) * i! * (n-i)!), the coefficient of s^i of the reverse Bessel
// polynomial of order n. Up to n = 17 every factorial is finite as a float and the ratio is
// formed from them; above that (2n)! overflows, so the ratio is built in double by the
// recurrence a(n) = 1, a(i) = a(i+1) * (2n - i)(i + 1) / (2(n - i)), whose partial values
// never exceed the result.
float bessel_coefficient(int n, int i) {
  if (std::isfinite(qvperm(2 * n, 2 * n))) {
    const float num = qvperm(2 * n - i, 2 * n - i);
    const float den = std::ldexp(1.0f, n - i) * qvperm(i, i) * qvperm(n - i, n - i);
    return num / den;
  }
  double r = 1.0;
  for (int j = n - 1; j >= i; --j)
    r = r * static_cast<double>(2 * n - j) * static_cast<double>(j + 1) / (2.0 * (n - j));
  return r > static_cast<double>(FLT_MAX) ? HUGE_VALF : static_cast<float>(r);
}

}  // namespace

void qvbesl(int n, float tau, int L, float* c, float* d, int& ierror) noexcept {
  ierror = 0;
  // The largest coefficient, d(0) = (2n - 1)!!, must be a float: n <= 28 (57!! is not).
  constexpr int kMaxOrder = 28;
  if (n <= 0 || n > L || n > kMaxOrder) ierror = 1;
  if (!(tau > 0.0f)) ierror = 2;  // also refuses NaN
  if (ierror != 0) return;
  // A tau so large that some tau^i * d(i) is not a float gives no usable prototype.
  float taui = 1.0f;
  for (int i = 0; i <= n; ++i, taui *= tau) {
    if (!std::isfinite(taui * bessel_coefficient(n, i))) {
      ierror = 2;
      return;
    }
  }

  for (int i = 0; i <= L; ++i) c[i] = d[i] = 0.0f;
  taui = 1.0f;  // tau^i
  for (int i = 0; i <= n; ++i) {
    d[i] = taui * bessel_coefficient(n, i);
    taui *= tau;
  }
  c[0] = d[0];
}
