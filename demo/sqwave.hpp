// The square-wave test signal of the tours.
#pragma once

namespace demo {

// x(k) = sum over m = 1, 3, 5, 7 of 4*sin(pi*m*k/32)/(m*pi), k = 0..N-1, accumulated in
// that order of m: the first four terms of the Fourier series of a square wave of
// amplitude 1 and period 64 samples. x points to element 1 (sample 0). N < 1 writes nothing.
void SQWAVE(float* x, int N);

}  // namespace demo
