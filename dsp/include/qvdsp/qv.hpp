// qvdsp: digital signal-processing routines.
//
// Conventions shared by every routine:
//   - Real = float, Double = double, Integer = int, Complex = std::complex<float>
//     (std::complex<double> in the 64-bit twins, whose names carry a 'd' after "qv").
//   - An array is passed as a pointer to its first stored element, x(0). Denominator
//     coefficients and past outputs start at a(1) and py(1): the pointer is to a(1).
//     Section arrays b(0..Ls, 1..Ns), a(1..Ls, 1..Ns) and matrices are stored column by
//     column; element (i, j) of a matrix with rows 0..L is storage element i + (L+1)*j.
//   - Scalar inputs by value, scalar outputs and in/out scalars by reference.
//   - Routines allocate nothing, keep nothing between calls, print nothing, throw nothing.
//   - Error codes: 0 on success. "Staged" checks store each code just before its check
//     and return at the first failure; "all-tests" checks run every test and the last
//     failing one decides.
//   - Normalised frequency is in cycles per sample (Hz-s): 0.5 is half the sampling rate.
#pragma once

#include <complex>
#include <cstdint>

// ==== Transforms ==================================================================
// (qvfft family, direct DFTs, chirp z-transform)
//
// Transforms are unnormalised: forward kernel exp(-j*2*pi*n*k/N), inverse kernel
// exp(+j*2*pi*n*k/N), so isign = -1 then +1 returns N*x. pi = 4*atan(1) in the
// routine's precision.
// Packed half spectrum of N real samples: N+2 reals, bins X(0) .. X(N/2) as (re, im)
// pairs; the same array holds the samples before qvrfft and N times them after qvifft.
// The FFT family has no error code: a length that is not a power of two (or below the
// minimum) leaves the array unchanged.
// Results (each routine's contract; "the defined order" is its steps done one operation at
// a time in their order: the bit-reversal reordering, then the butterfly passes m = 1, 2,
// 4, ... with twiddle k of pass m at the angle (k*isign*pi)/m, the double nearest the
// integer k*isign times pi (one rounding) divided by m, so the same angle on every target;
// the real transforms' split or merge step for k = 0 .. N/4 at the angle k*2*pi/N formed
// in the same way):
//   qvfft, qvrfft, qvifft: for finite inputs, the defined order's bits. The fast path reads
//     the twiddles of the passes up to m = 8192 (and the split/merge steps' up to
//     N = 16384) from tables made at build time by the defined order's own twiddle
//     computation (on x86 also in the packed form the 32-byte butterflies multiply by,
//     each cosine twice and each sine as (-s, s), read without lane moves); larger passes
//     compute theirs once per call, within 1 ulp of the exact angle's cosine and sine in
//     double, which round to the very floats the defined order uses (no value differs up
//     to N = 2^20). With Inf or NaN in the input, the same values are NaN as in the defined
//     order, but the sign bits of those NaNs are unspecified.
//   qvdfft, qvdrft, qvdift: within rms 2 and max 16 units of eps*log2(N) of the defined
//     order, relative to the rms of the result, and the same bits on every processor. From
//     N = 64 the passes m = 1, 2 and 4 run as one radix-8 butterfly and the rest as radix-4
//     stages (passes m and 2m with three complex products), their twiddles w, w^2 and w^3
//     from tables made at build time by the defined order's own twiddle computation, up to
//     N = 16384; longer transforms finish with radix-2 passes whose twiddles are computed
//     once per call, within 1 ulp of the exact angle's. The results are therefore not the
//     defined order's bits (measured against it: rms 0.18/0.15/0.13/0.12 and max
//     0.46/0.69/0.87/0.78 units at N = 2^6/2^10/2^16/2^20); against an exact transform the
//     fast path is the more accurate (rms relative error 3.2e-16 against 4.0e-16 at 2^10,
//     4.9e-16 against 6.1e-16 at 2^16). N = 8 to 32: the defined order's butterflies.
//   qvfft and qvdfft with isign other than -1 and +1, and N < 8: the defined order itself.
// Stack: nothing is allocated; each call's frame is sized to N, at most 16 KiB at
//   N <= 1024 for the transforms and for the routines built on them. Measured per call in
//   KiB at N = 64 / 1024 / 65536 (the estimators' N is the segment length 2M, the
//   correlations' n, qvchrp's M+1; the largest of the 32- and 16-byte kernels under gcc
//   and clang -O2, x86-64): qvfft 3.7/11.2/30.9, qvrfft 2.6/10.1/28.1, qvifft
//   2.6/10.1/27.8, qvchrp 3.9/11.4/28.1, qvdfft 1.7/1.7/45.9, qvdrft 3.1/1.6/42.7, qvdift
//   3.1/1.6/42.7, qvpowr 7.7/14.5/44.4, qvpowi 7.2/14.5/44.4, qvcros 7.1/14.5/44.1, qvdpow
//   7.6/6.1/59.3, qvdcro 6.0/6.0/59.2, qvcorr 2.8/10.3/28.2, qvdcor 3.2/1.7/42.9, qvconv
//   2.8/10.3/28.2. On s390x, whose frames are larger, qvpowr and qvpowi take 16.1 KiB at
//   N = 1024 and qvcros 15.9 KiB (the limit checked there is 18 KiB). A float transform of
//   2048 complex values with the 32-byte kernels (qvfft at N = 2048, qvrfft and qvifft at
//   4096, and the routines built on them at those lengths) reorders into a 16 KiB block of
//   its frame: qvfft takes 19.1 KiB there.

// qvfft: in-place radix-2 complex FFT, kernel exp(j*isign*2*pi*n*k/N), no scaling.
//   x      in/out  x(0..N-1), complex
//   N      in      power of two, >= 1 (N = 1: x unchanged)
//   isign  in      -1 forward, +1 unscaled inverse; another odd integer scales the kernel (an
//                  even one gives no such kernel)
void qvfft(std::complex<float>* x, int N, int isign) noexcept;

// qvrfft: forward FFT of N real samples into the packed half spectrum.
//   x  in/out  reals x(0..N+1): in, samples in 0..N-1; out, X(0)..X(N/2) packed
//   N  in      power of two, >= 2
void qvrfft(float* x, int N) noexcept;

// qvifft: inverse of qvrfft, no scaling.
//   x  in/out  reals x(0..N+1): in, X(0)..X(N/2) packed; out, N*x(n) in 0..N-1, and in
//              reals N, N+1 the working value X(0)+X(N/2), X(0)-X(N/2)
//   N  in      power of two, >= 2
void qvifft(float* x, int N) noexcept;

// qvdfft: 64-bit twin of qvfft (same arguments).
void qvdfft(std::complex<double>* x, int N, int isign) noexcept;

// qvdrft: 64-bit twin of qvrfft (same arguments).
void qvdrft(double* x, int N) noexcept;

// qvdift: 64-bit twin of qvifft (same arguments).
void qvdift(double* x, int N) noexcept;

// Direct DFTs, any length, O(N) per output value. Outputs must not overlap inputs.
// No error codes.

// qvcomp: one DFT component, sum over n of x(n)*exp(-j*2*pi*f*n).
//   x  in  x(0..N-1)
//   N  in  number of samples (N <= 0: the empty sum 0, x not read)
//   f  in  normalised frequency, Hz-s (cycles per sample)
std::complex<float> qvcomp(const float* x, int N, float f) noexcept;

// qvdft: half spectrum of N real samples, X(k) = sum x(n)*exp(-j*2*pi*n*k/N), k = 0..N/2.
//   x  in   x(0..N-1)
//   X  out  X(0..N/2), complex ((N+1)/2 bins for odd N)
//   N  in   number of samples, >= 1 (N <= 0: nothing read or written)
void qvdft(const float* x, std::complex<float>* X, int N) noexcept;

// qvidft: real samples from a half spectrum,
//   x(n) = Re X(0) + (-1)^n Re X(N/2) + 2*sum_{k=1..N/2-1} Re(X(k)*exp(j*2*pi*n*k/N)).
//   For even N the inverse of qvdft times N; for odd N not an inverse.
//   X  in   X(0..N/2), complex
//   x  out  x(0..N-1)
//   N  in   number of samples, >= 1 (N <= 0: nothing written)
void qvidft(const std::complex<float>* X, float* x, int N) noexcept;

// qvcdft: full complex DFT, X(k) = sum x(n)*exp(j*isign*2*pi*n*k/N), k = 0..N-1.
//   x      in   x(0..N-1), complex
//   X      out  X(0..N-1), complex
//   N      in   number of samples, >= 1 (N <= 0: nothing written)
//   isign  in   -1 forward, +1 unscaled inverse
void qvcdft(const std::complex<float>* x, std::complex<float>* X, int N, int isign) noexcept;

// qvchrp: chirp z-transform, X(k) = sum_{n=0..N} x(n)*exp(-j*2*pi*(f1 + k*(f2-f1)/K)*n),
// k = 0..K, K = M - N, through three FFTs of length M+1.
//   x       in/out  x(0..M), complex: in, samples x(0..N); out, X(0..K) in 0..K,
//                   intermediate values in K+1..M
//   M       in      M+1 a power of two, M >= 3
//   N       in      index of the last sample, 0 <= N <= M-1
//   f1, f2  in      first and last output frequency, Hz-s; f1 < f2
//   w       work    w(0..M), complex
//   K       out     M - N, written before any check
//   ierror  out     staged: 1 K < 1 or N < 0;  2 not f1 < f2;  3 M+1 not a power of
//                   two or M < 3;  0 success. On failure x and w are untouched.
void qvchrp(std::complex<float>* x, int M, int N, float f1, float f2, std::complex<float>* w,
            int& K, int& ierror) noexcept;
// ==== end Transforms ===============================================================

// ==== Windows and spectra =========================================================
// Window code iwindo: 1 rectangular, 2 rectangular with cosine-tapered ends (m+1 points
// each, m = (N-2)/10), 3 triangular, 4 Hanning, 5 Hamming, 6 Blackman. Types 3 to 6
// divide by N-1, so k = 0 and k = N-1 are the ends of the shape.
// Spectrum estimators average |DFT|^2 of windowed segments of 2M samples (M a power of
// two, >= 4), successive segments jump = min(2M, max(1, trunc(2M*(1-ovrlap) + 0.5)))
// samples apart, nseg = (Lx+1-2M)/jump + 1; the result is divided by nseg*tsv, tsv the
// sum of the squared window weights. Point k is at k/(2M) Hz-s; nothing is folded.

// qvwndo: weight w(k) of window iwindo of length N. No error code.
//   iwindo  in  window code 1..6 (otherwise the weight is 0)
//   N       in  window length (types 3..6 with N = 1: the weight 1)
//   k       in  index 0..N-1 (otherwise the weight is 0)
float qvwndo(int iwindo, int N, int k) noexcept;

// qvmask: x(k) = x(k)*w(k), k = 0..Lx, window length Lx+1.
//   x       in/out  x(0..Lx)
//   Lx      in      index of the last element (Lx < 0: nothing windowed, tsv = 0)
//   iwindo  in      window code 1..6
//   tsv     out     sum of the squared weights
//   ierror  out     1 iwindo outside 1..6 (x and tsv untouched);  0 success
void qvmask(float* x, int Lx, int iwindo, float& tsv, int& ierror) noexcept;

// qvpowr: averaged (Welch) power spectrum, y(k) = sum |X_s(k)|^2 / (nseg*tsv).
//   x       in    x(0..Lx), the record
//   y       out   y(0..M)
//   w       work  w(0..2M+1), segment buffer and its packed half spectrum
//   Lx      in    index of the last sample
//   M       in    half the segment length, power of two, >= 4
//   iwindo  in    window code 1..6
//   ovrlap  in    overlap of successive segments, fraction of the segment length
//   nseg    out   number of segments averaged
//   ierror  out   staged: 2 Lx+1 < 2M (y, nseg untouched);  3 M not a power of two or
//                 M < 4 (y, nseg untouched);  1 bad iwindo (y zeroed, nseg set, w holds
//                 the first segment unwindowed);  0 success
void qvpowr(const float* x, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept;

// qvpowi: qvpowr for a record of integers ix(0..Lx), converted to float sample by sample.
void qvpowi(const int* ix, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept;

// qvcros: averaged cross-power spectrum, S(k) = sum conj(X_s(k))*Y_s(k) / (nseg*tsv).
//   x, y    in    x(0..Lx), y(0..Lx), the records (may be the same array)
//   S       out   S(0..M), complex
//   w       work  w(0..2M-1), complex
//   Lx      in    as qvpowr
//   M       in    as qvpowr
//   iwindo  in    as qvpowr
//   ovrlap  in    as qvpowr
//   nseg    out   as qvpowr
//   ierror  out   staged: 1 bad iwindo;  2 Lx+1 < 2M;  3 M not a power of two or M < 4
//                 (on failure only ierror is written);  0 success
void qvcros(const float* x, const float* y, std::complex<float>* S, std::complex<float>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept;

// 64-bit twins: the same arguments, checks and codes; arrays and sums in double, the
// weights from qvwndo widened to double; qvdpow uses qvdmas and qvdrft, qvdcro qvdfft.

// qvdmas: qvmask in double precision.
void qvdmas(double* x, int Lx, int iwindo, double& tsv, int& ierror) noexcept;

// qvdpow: qvpowr in double precision.
void qvdpow(const double* x, double* y, double* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept;

// qvdcro: qvcros in double precision.
void qvdcro(const double* x, const double* y, std::complex<double>* S, std::complex<double>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept;
// Results of the spectrum estimators (qvpowr, qvpowi, qvcros, qvdpow, qvdcro): the bits of
// their defined order, segment by segment: the window weight by weight (qvmask, qvdmas or
// qvwndo), the routine's own transform (qvrfft, qvdrft, qvfft, qvdfft), the bins added one
// at a time; the fast path evaluates the weights once per call to the same values,
// windows each segment as its transform first reads it, and adds each bin's power as the
// real transform's split step forms it; the work array ends holding the last segment's
// packed half spectrum (qvcros, qvdcro: its complex transform), as in the defined order.
// ==== end Windows and spectra ======================================================

// ==== Filter analysis and IIR design ==============================================

// qvperm(n, k): n!/(n-k)! = n*(n-1)*...*(n-k+1), formed as a product of floats from n
// downwards. 1 when k = 0 (so qvperm(n, n) = n!); 0 when n < 0, k < 0 or k > n;
// +infinity once the product overflows (the multiplication stops there). No error code.
float qvperm(int n, int k) noexcept;

// qvgain: frequency response of the direct-form filter
//   H(z) = (b(0) + b(1) z^-1 + ... + b(nb) z^-nb) / (1 + a(1) z^-1 + ... + a(na) z^-na)
// at z = exp(j*2*pi*f).
//   b       in  b(0..nb); b(0) is always read
//   a       in  a(1..na) (pointer to a(1)); not read when na < 1
//   nb, na  in  highest numerator index, number of denominator coefficients (negative acts as
//               0)
//   f       in  normalised frequency, cycles per sample
// Returns B/A, or the real value 1e10 when |A| < 1e-10. No error code.
std::complex<float> qvgain(const float* b, const float* a, int nb, int na, float f) noexcept;

// qvunwp: unwraps a phase sequence in place. Wherever the jump between successive input
// values exceeds half a period (strictly), one whole period is removed from that sample and
// every later one; p(0) is never changed.
//   p      in/out  p(0..N), phase samples
//   N      in      highest index of p; N < 1 changes nothing
//   iunit  in      1: radians (half period pi); any other value: degrees (180)
// No error code.
void qvunwp(float* p, int N, int iunit) noexcept;

// Section arrays of the IIR designs: b(0..Ls, 1..Ns) and a(1..Ls, 1..Ns), stored column by
// column; column k is the direct-form set of section k, b(i,k) = b[i + (Ls+1)(k-1)],
// a(i,k) = a[(i-1) + Ls(k-1)]. The filter is the product of the sections. Analog sections
// are c(0..L)/d(0..L) in ascending powers of s, prototype passband edge at 1 rad/s.

// qviird: IIR filter of Ns sections from an analog prototype of order n = 2*Ns.
//   ifilt   in   1 Chebyshev type I, 2 Chebyshev type II, 3 Butterworth
//   iband   in   1 lowpass, 2 highpass, 3 bandpass, 4 bandstop
//   Ns      in   number of sections, >= 1
//   Ls      in   highest row of b and a: >= 2 for lowpass/highpass, >= 4 for bandpass/bandstop;
//                sections have order 2 or 4 and rows above the order are zero
//   f1..f4  in   band edges, cycles per sample, strictly inside (0, 0.5) and increasing:
//                Chebyshev lowpass f1 pass, f2 stop; highpass f1 stop, f2 pass;
//                bandpass f1, f4 stop, f2, f3 pass; bandstop f1, f4 pass, f2, f3 stop.
//                Butterworth uses only the passband edges (-3.01 dB): f1 lowpass, f2 highpass,
//                f2, f3 bandpass, f1, f4 bandstop; unused edges are not examined
//   dB      in   stopband attenuation in dB, > 3 (Chebyshev only)
//   b, a    out  section arrays as above
//   ierror  out  staged: 6 Ns < 1 or Ns > INT_MAX/2 (no int order 2*Ns), or ifilt/iband
//                out of range; 7 edges or dB out of range;
//                10*ifilt + e for a prototype error e (13: eps underflowed or overflowed;
//                23: selectivity ratio not > 1; 24: dB too large for a float A^2);
//                3 Ls below the section order; 1, 2 from qvxfrm/qvbiln; 0 success.
//                Ls above 4 is accepted: rows 5..Ls are zero.
//                On a section error, earlier columns are complete, the failing column is
//                untouched (2: holds unnormalised sums), later columns untouched.
void qviird(int ifilt, int iband, int Ns, int Ls, float f1, float f2, float f3, float f4,
            float dB, float* b, float* a, int& ierror) noexcept;

// qvxfrm: one analog section to one digital section: band transformation with edges
// prewarped by tan(pi*f), then the bilinear transform (qvbiln).
//   c, d    in/out  c(0..Ls), d(0..Ls); overwritten (used as work)
//   Ls      in      highest index of c, d, bk, ak
//   iband   in      1 lowpass, 2 highpass, 3 bandpass, 4 bandstop
//   fa, fb  in      passband edges, cycles per sample; fb used for iband 3 and 4
//   bk, ak  out     bk(0..Ls), ak(1..Ls) (pointer to ak(1))
//   w       work    (0..Ls, 0..Ls), column stride Ls+1
//   ierror  out     all-tests on the arguments: 4 iband not 1..4; 5 fa not in (0, 0.5], or
//                   (iband >= 3) fa >= fb or fb > 0.5. Then 1 all coefficients zero;
//                   3 Ls below the digital order; else as qvbiln.
void qvxfrm(float* c, float* d, int Ls, int iband, float fa, float fb, float* bk, float* ak,
            float* w, int& ierror) noexcept;

// qvbiln: bilinear transform s = (1 - z^-1)/(1 + z^-1) of c(0..Ls)/d(0..Ls) (order M = the
// highest index with a nonzero coefficient), normalised so that the denominator starts with 1.
//   c, d    in    analog section
//   bk, ak  out   bk(0..Ls), ak(1..Ls); rows above M set to zero
//   w       work  (0..Ls, 0..Ls), column stride Ls+1
//   ierror  out   1 all coefficients zero (outputs untouched); 2 the constant term of the
//                 transformed denominator is zero, a transformed sum overflowed, or a
//                 coefficient would overflow when divided by that constant term
//                 (bk(0..M), ak(1..M) hold the unnormalised sums); 0 success
void qvbiln(const float* c, const float* d, int Ls, float* bk, float* ak, float* w,
            int& ierror) noexcept;

// Analog lowpass prototype sections of order n, section k = 1..(n+1)/2: one conjugate pole
// pair, or for odd n and k = (n+1)/2 the real pole. Section 1 has the highest Q. Every
// section has gain 1 at s = 0 except the first section of an even-order Chebyshev type I,
// which carries 1/sqrt(1 + eps^2). On success all of c(0..L), d(0..L) are written; on any
// error neither is touched. Checks are all-tests (the last failing one decides):
//   1 L below the section order (2, or 1 for the real pole); 2 k < 1 or k > (n+1)/2
//   (every n <= 0); then the routine's own checks.

// qvbutt: Butterworth prototype section k of order n, gain 1 at s = 0, -3.01 dB at 1 rad/s.
//   n       in   order of the prototype
//   k       in   section, 1..(n+1)/2
//   L       in   highest index of c and d
//   c       out  c(0..L), numerator in ascending powers of s
//   d       out  d(0..L), denominator in ascending powers of s
//   ierror  out  all-tests: 1 L below the section order; 2 k < 1 or k > (n+1)/2; then the
//                routine's own checks; 0 success
void qvbutt(int n, int k, int L, float* c, float* d, int& ierror) noexcept;

// qvchb1: Chebyshev type I, passband ripple between 1/sqrt(1 + eps^2) and 1 up to 1 rad/s.
//   eps  in  ripple parameter; 3 when not > 0, or so small that the poles overflow
void qvchb1(int n, int k, int L, float eps, float* c, float* d, int& ierror) noexcept;

// qvchb2: Chebyshev type II, gain 1 at s = 0 and at most 1/A for all frequencies >= ws.
//   ws  in  stopband edge, rad/s; 3 when not > 1, or so large that the section overflows
//   A   in  stopband amplitude ratio; 4 when below 1 (A <= 0 included) or when A^2 overflows
void qvchb2(int n, int k, int L, float ws, float A, float* c, float* d, int& ierror) noexcept;

// qvbesl: the whole Bessel prototype of order n, H(s) = theta_n(0)/theta_n(tau*s), gain 1 and
// group delay tau at s = 0: d(i) = tau^i (2n-i)!/(2^(n-i) i! (n-i)!), c(0) = d(0), rest 0.
//   n       in   order, 1..L (and at most 28, so that the coefficients fit in floats)
//   tau     in   delay scale, seconds, > 0
//   L       in   highest index of c and d
//   c, d    out  c(0..L), d(0..L); untouched on error
//   ierror  out  all-tests: 1 n out of range; 2 tau not > 0, or so large that a
//                coefficient tau^i d(i) overflows a float; 0 success
void qvbesl(int n, float tau, int L, float* c, float* d, int& ierror) noexcept;
// ==== end Filter analysis and IIR design ===========================================

// ==== FIR design and filtering ====================================================
// Filters are direct-form coefficient sets: y(k) = sum_j b(j)*x(k-j) - sum_j a(j)*y(k-j),
// with b(0..nb) and a(1..na) (pointer to a(1)); a cascade or parallel bank of Ns sections
// uses column-stored b(0..Ls, 1..Ns) and a(1..Ls, 1..Ns). State arrays px (past inputs)
// and py (past outputs, pointer to py(1)) are owned and zeroed by the caller and passed
// unchanged from call to call to continue a stream. The filtering routines stop with an
// error when an output sample exceeds 1e10 in magnitude or is not a number (exactly 1e10 passes).
// A NaN or an infinity in a state entry that the first sample reads therefore stops them at
// sample 0, on every path; a success over N >= 1 samples leaves outputs and state finite.

// qvfird: window-method linear-phase FIR design, b(k) = b(L-k).
//   L       in   order, L >= 1; b gets L+1 taps
//   iband   in   1 lowpass, 2 highpass, 3 bandpass, 4 bandstop
//   f1      in   cutoff (1, 2) or lower band edge (3, 4), cycles/sample, 0 < f1 <= 0.5
//   f2      in   upper band edge (3, 4 only), f1 < f2 < 0.5
//   iwindo  in   window type 1..6 (see qvwndo)
//   b       out  b(0..L); cleared before the checks, so all zero on failure (when L >= 0)
//   ierror  out  all-tests, last failing check decides: 1 L <= 0 or L = INT_MAX (no int
//                window length L+1);  2 iwindo not 1..6;
//                3 iband not 1..4;  4 bad f1, or for iband >= 3 f1 >= f2 or f2 >= 0.5;  0
//                success
// For even L the centre tap is the unwindowed limit of the ideal response.
void qvfird(int L, int iband, float f1, float f2, int iwindo, float* b, int& ierror) noexcept;

// qvfirl: window-method FIR lowpass, b(k) = b(L-k).
//   L       in   order, L >= 1; b gets L+1 taps
//   fcn     in   cutoff, cycles/sample, 0 < fcn < 0.5
//   iwindo  in   window type 1..6
//   b       out  b(0..L); untouched on failure
//   ierror  out  all-tests: 1 L <= 0 or L = INT_MAX;  2 iwindo not 1..6;  3 fcn <= 0 or
//                fcn >= 0.5;  0 success
// For even L the centre tap is 2*fcn, unwindowed; the other taps equal qvfird's lowpass.
void qvfirl(int L, float fcn, int iwindo, float* b, int& ierror) noexcept;

// qvhilb: Hamming-windowed Hilbert transformer (90-degree phase shift, delay M = L/2).
//   b  out  b(0..L): antisymmetric about b(M) (to the rounding of the window weights),
//           b(M) = 0; taps 0..2M windowed by qvmask; for odd L b(L) = 0
//   L  in   order; nothing is written when L < 0.  No error code.
void qvhilb(float* b, int L) noexcept;

// qvfilt: direct-form filtering in place.
//   b, a    in      b(0..nb), a(1..na)
//   nb, na  in      highest numerator index; number of denominator coefficients
//   x       in/out  x(0..N-1): input, replaced by the output
//   px, py  in/out  px(0..nb) past inputs, py(1..na) past outputs
//   ierror  out     0 success (also N <= 0);  1 |output| > 1e10 at sample k: x(k) holds the
//                   large value, x(k+1..) the input, the state not shifted for sample k
void qvfilt(const float* b, const float* a, int nb, int na, float* x, int N, float* px, float* py,
            int& ierror) noexcept;

// qvfltr: as qvfilt, with the output in a separate array.
//   x       in   x(0..N-1);   y  out  y(0..N-1)
//   ierror  out  0 success;  1 overflow at sample k: neither y(k) nor any state entry written
void qvfltr(const float* b, const float* a, int nb, int na, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept;
// Results of qvfilt, qvfltr, qvcflt and qvpflt: the bits of their defined order (sample by
// sample, each sum in 32 bits in the order written, section by section), outputs, state
// and code alike, also on the 1e10 stop. qvlatf is its defined order.

// qvcflt: cascade of Ns sections in place, the whole record through section 1, then 2, ...
//   b, a    in      b(0..Ls, 1..Ns), a(1..Ls, 1..Ns), by columns
//   Ls, Ns  in      highest row index (every section has nb = na = Ls); number of sections
//   x       in/out  x(0..N-1)
//   px, py  in/out  px(0..Ls, 1..Ns), py(1..Ls, 1..Ns), column s for section s
//   ierror  out     0 success (also N <= 0, Ns <= 0 or Ls < 0: nothing done);  s: section s
//                   exceeded 1e10 at sample k; sections 1..s-1 applied to the whole record,
//                   section s through sample k, later sections and states untouched
void qvcflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px, float* py,
            int& ierror) noexcept;

// qvresp: response from rest to the record x(0..Lx) with its last sample held for ever.
//   x             in   x(0..Lx), Lx >= 0 (Lx < 0 acts as an all-zero input)
//   y             out  y(0..N), distinct from x; nothing computed when N < 0
//   b, a, nb, na  in   direct-form set; negative nb or na skip that sum.  No error code.
// x = (1) gives the step response, x = (1, 0) the impulse response.
void qvresp(const float* x, float* y, int Lx, int N, const float* b, const float* a, int nb,
            int na) noexcept;

// qvlatf: all-pole lattice with ladder output, in place.
//   k       in      k(1..L) reflection coefficients (pointer to k(1))
//   c       in      c(0..L) ladder taps
//   L       in      number of stages, L >= 0 (L < 0: nothing done)
//   x       in/out  x(0..N-1)
//   bs      in/out  bs(0..L) backward errors at the last sample; zero for a filter at rest
//   ierror  out     0 success;  1 |output| > 1e10 at sample n: x(0..n) outputs, the rest
//                   inputs, bs updated through sample n
void qvlatf(const float* k, const float* c, int L, float* x, int N, float* bs, int& ierror) noexcept;

// qvlatc: direct form B(z)/A(z) of order L to the lattice-ladder form of qvlatf.
//   b       in    b(0..L);  a  in  a(1..L) (leading 1 implied)
//   L       in    order, L >= 0
//   k       out   k(1..L) (pointer to k(1));  c  out  c(0..L)
//   W       work  W(0..L, 1..3) by columns
//   ierror  out   0 success;  1 a reflection coefficient with |k(i)| >= 1 (or not a number):
//                 k(L..i) and c(L..i+1) written, k(i) the offending value, the rest
//                 untouched; also 1 when L < 0 (nothing written)
void qvlatc(const float* b, const float* a, int L, float* k, float* c, float* W, int& ierror) noexcept;

// qvpflt: parallel bank of Ns sections; y is the sum of the section outputs.
//   b, a    in      b(0..Ls, 1..Ns), a(1..Ls, 1..Ns), by columns
//   Ls, Ns  in      highest row index, Ls >= 1 (Ls < 0: an empty bank); number of sections
//   x       in      x(0..N-1);  y  out  y(0..N-1), zeroed first
//   px, py  in/out  px(0..Ls, 1..Ns), py(1..Ls, 1..Ns)
//   ierror  out     0 success (Ns <= 0: y all zero);  s: section s exceeded 1e10 at sample n;
//                   y holds sections 1..s-1 in full plus section s through sample n-1,
//                   states of later sections untouched
void qvpflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept;
// ==== end FIR design and filtering =================================================

// ==== Correlation, interpolation, least squares, recursions, adaptive filter =======
// The fast routines (qvcorr, qvdcor, qvconv, qvzint) work in place through the real
// transforms: N is the highest array index, every array holds N+1 elements, and the
// transform length is n = N-1, a power of two >= 4, so n real samples and their packed
// half spectrum (n+2 reals) share the array. Records occupy x(0..n-1) and are zero-padded
// by the caller; the padding decides which lags are free of circular wrap-around. Checks
// are staged (1, then 2, then 3, then 0): a nonzero code means nothing was transformed.

// qvcorr: correlation r(m) = sum_{i=0}^{n-1} x(i)*y((i+m) mod n), m = 0..n-1, unscaled.
// Positive lags at r(0..M), lag -m at r(n-m).
//   x       in/out  x(0..N): record in x(0..n-1); on return r(0..n-1) in x(0..n-1)
//   y       in      y(0..N): record in y(0..n-1); overwritten: when distinct from x it
//                   is left holding its own packed spectrum
//   N       in      highest index; n = N-1
//   icross  in      kept for the calling form: the same array as x and y gives the
//                   autocorrelation, distinct arrays the cross-correlation, whatever icross is
//   M       in      highest lag that must be free of wrap-around; only validated
//   ierror  out     staged: 1 n not a power of two >= 4;  2 M < 0 or M >= n;
//                   3 M > n-1-(last nonzero of x)+(first nonzero of y);  0 success
void qvcorr(float* x, float* y, int N, int icross, int M, int& ierror) noexcept;

// qvdcor: qvcorr on 64-bit records; same arguments, codes and result.
void qvdcor(double* x, double* y, int N, int icross, int M, int& ierror) noexcept;

// qvconv: circular convolution c(m) = sum_{i=0}^{n-1} x(i)*h((m-i) mod n), m = 0..n-1,
// unscaled; c(M..n-1) equal the linear convolution.
//   x       in/out  x(0..N): record in x(0..n-1); on return c(0..n-1)
//   h       in      h(0..N): record in h(0..n-1); overwritten with its packed spectrum
//                   (the same array as x gives the self-convolution)
//   N       in      highest index; n = N-1
//   M       in      first output index that must be free of wrap-around; only validated
//   ierror  out     staged: 1 n not a power of two >= 4;  2 M < 0 or M >= n;
//                   3 (last nonzero of h)+(last nonzero of x) >= n+M;  0 success
void qvconv(float* x, float* h, int N, int M, int& ierror) noexcept;
// Results of qvcorr, qvdcor and qvconv: the bits of their defined order (the checks, the
// forward transforms by the routine's own real transform, the bin-by-bin product divided
// by n, the inverse transform).

// qvzint: band-limited interpolation by 1/ratio = 2^j through a longer inverse transform.
// Output sample i lies at input position i*ratio; output i*2^j reproduces input i.
//   x       in/out  x(0..N): input x(0..K); on return the interpolated record x(0..Ntot-1),
//                   periodic with period Ntot = n/ratio, n the smallest power of two > K
//                   (at least 2); needs N >= Ntot+1
//   K       in      highest input index
//   ratio   in      output interval in input samples, exactly 2^-j with j >= 1
//   Ni      out     round(K/ratio), the highest output index inside the input range
//   ierror  out     staged: 1 ratio not 2^-j, j >= 1 (array untouched, Ni not set);
//                   2 N <= Ntot (array untouched, Ni not set);  0 success
void qvzint(float* x, int N, int K, float ratio, int& Ni, int& ierror) noexcept;

// qvlint: linear interpolation in place at output interval ratio (input samples).
//   x       in/out  x(0..N): input x(0..K); on return x(i) = value at position i*ratio for
//                   i <= Ni, 0 for Ni < i <= N
//   K       in      highest input index
//   ratio   in      0 < ratio < 1
//   Ni      out     trunc(K/ratio) (saturated to the int range), set before the size test
//   ierror  out     staged: 1 ratio <= 0 or ratio >= 1 (Ni not set);  2 Ni > N, or
//                   K/ratio beyond the int range even when N = INT_MAX (array untouched,
//                   Ni set);  0 success
void qvlint(float* x, int N, int K, float ratio, int& Ni, int& ierror) noexcept;

// qvnorm: normal equations A*b = c of the least-squares polynomial of degree L,
// A(i, j) = sum x(k)^(i+j), c(i) = sum y(k)*x(k)^i, single-precision sums.
//   x, y    in   x(0..N-1), y(0..N-1)
//   N       in   number of points
//   L       in   degree, 1 <= L <= N
//   A       out  A(0..L, 0..L) by columns, element (i, j) at i + (L+1)*j
//   c       out  c(0..L)
//   ierror  out  all-tests: 1 N <= 0;  2 L <= 0 or L > N (wins);  0 success.
//                A and c untouched on failure.
void qvnorm(const float* x, const float* y, int N, int L, float* A, float* c, int& ierror) noexcept;

// qvsolv: solves A*b = c of order L+1 by Gaussian elimination without row exchanges.
//   A       in/out  A(0..L, 0..L) by columns; on return reduced to unit upper-triangular
//   c       in/out  c(0..L); on return the reduced right-hand side
//   L       in      highest index, L >= 1
//   b       out     b(0..L)
//   ierror  out     staged: 1 L <= 0 (nothing changed);  2 a pivot |p| < 1e-10 (b all zero,
//                   A and c partly reduced);  0 success
void qvsolv(float* A, float* c, int L, float* b, int& ierror) noexcept;

// qvlevs: Levinson's recursion for R*b = c, R(i, j) = r(|i-j|), i, j = 0..L.
// q, p and the normalised error power are held in double, the rest in float.
//   r, c    in   r(0..L), c(0..L)
//   L       in   highest index, L >= 0
//   b       out  b(0..L)
//   a       out  a(0..L): order-L forward predictor of r (a(j) weights the sample j+1 back),
//                also the recursion's work storage; a(L) = 0
//   ierror  out  0 all orders completed;  1 L < 0;  2 |r(0)| < 1e-10 (wins over 1; nothing
//                changed on 1 or 2);  3 error power below 1e-5 or the explained power
//                sum c(i)*b(i) stopped growing (relative gain < 1e-4): b holds the last
//                completed order, higher entries 0
void qvlevs(const float* r, const float* c, int L, float* b, float* a, int& ierror) noexcept;

// qvdurb: Durbin's recursion for the one-step predictor x(k) ~ sum b(i)*x(k-1-i).
//   r       in   r(0..L+1), the augmented autocorrelation vector
//   L       in   highest coefficient index, L >= 0
//   b       out  b(0..L); zeroed first whenever L >= 0
//   ierror  out  0 all orders completed;  1 L < 0;  2 |r(0)| < 1e-10 (wins over 1);
//                3 relative error power below 1e-5 or the explained power stopped
//                growing: b holds the last completed order, higher entries 0
void qvdurb(const float* r, int L, float* b, int& ierror) noexcept;

// qvnlms: normalised-LMS adaptive FIR filter of L+1 weights, in place, resumable.
// Per sample: px(0) = x(k); y = sum b(i)*px(i) (stored in x(k)); e = d(k) - y;
// sig = (1-alfa)*sig + alfa*px(0)^2; b(i) += 2*mu/((L+1)*sig) * e * px(i); shift px.
// sig is kept a positive float (at least the smallest denormal, at most FLT_MAX). When
// the step g*e, or any weight it would give, is not finite (sig underflowed over a silent
// stretch) the sample's weights are left as they are.
//   x       in/out  x(0..N-1): input, replaced by the output
//   N       in      number of samples
//   d       in      d(0..N-1), desired signal
//   b       in/out  b(0..L) weights
//   L       in      highest weight index, L >= 0
//   mu      in      adaptive gain, 0 < mu < 1
//   sig     in/out  input power estimate, > 0
//   alfa    in      forgetting factor, 0 <= alfa < 1
//   px      in/out  px(0..L) past inputs, newest first
//   ierror  out     all-tests, last failing check decides: 1 L < 0;  2 mu not in (0, 1);
//                   3 sig <= 0;  4 alfa not in [0, 1) (nothing changed on 1..4);
//                   5 |output| > 1e10 (or NaN) at sample k: x(0..k) outputs, b and sig adapted
//                   through sample k-1, px(0) = input k, px not shifted;  0 success
void qvnlms(float* x, int N, const float* d, float* b, int L, float mu, float& sig, float alfa,
            float* px, int& ierror) noexcept;
// ==== end Correlation, interpolation, least squares, recursions, adaptive filter ===

// ==== Statistics, curve fits, special functions ===================================
// Statistics of a record: sums are held in a 64-bit accumulator for every element type.
// The record is x(0..N-1); indices returned are positions counted from 0. The mean and
// variance functions have no error code: callers pass N >= 1 (mean) and N >= 2 (variance).

// qvmean: arithmetic mean of x(0..N-1), summed in double and rounded to float.
//   x  in  x(0..N-1);  N  number of samples.  Returns 0 for N <= 0 (x not read).
float qvmean(const float* x, int N) noexcept;

// qvdmea: qvmean for 64-bit samples, 64-bit result.
double qvdmea(const double* x, int N) noexcept;

// qvimea: qvmean for integer samples, float result.
float qvimea(const int* x, int N) noexcept;

// qvvari: unbiased variance of x(0..N-1), divisor N-1:
//   max(0, (sum x(k)^2 - N*m^2) / (N-1)), m = qvmean(x, N), squares summed in double.
//   Returns 0 for N <= 1 (x not read). Never negative; exactly 0 for a constant record
//   of exactly representable values. A NaN sample gives NaN.
float qvvari(const float* x, int N) noexcept;

// qvdvar: qvvari for 64-bit samples (mean from qvdmea), 64-bit result.
double qvdvar(const double* x, int N) noexcept;

// qvivar: qvvari for integer samples (mean from qvimea). Each square is formed in
//   64-bit integers, so every int sample is allowed.
float qvivar(const int* x, int N) noexcept;

// qvlmts: smallest and largest sample and their indices; ties keep the lowest index.
//   x     in   x(0..N-1)
//   xmin  out  x(i1);  i1  out  index of the first minimum
//   xmax  out  x(i2);  i2  out  index of the first maximum
//   N <= 0: nothing is read; i1 = i2 = 0 and xmin = xmax = 0.
void qvlmts(const float* x, int N, float& xmin, int& i1, float& xmax, int& i2) noexcept;

// qvilmt: qvlmts for integer samples and extremes.
void qvilmt(const int* x, int N, int& xmin, int& i1, int& xmax, int& i2) noexcept;

// qvrftm: timing of the edge that leads into the record's first maximum (sample p):
//   the rise before it (isign = +1) or the fall after it (isign = -1). The foot s is the
//   end of the monotone run into the peak (or the record's end); the 10 % and 90 %
//   levels lie between x(s) and x(p) and are located by linear interpolation.
//   isign   in   +1 rise, -1 fall
//   x       in   x(0..N-1)
//   t0      out  s;  t10, t90  out  fractional positions of the 10 % and 90 % levels;
//   t100    out  p. All four in samples from x(0); unchanged unless ierror = 0.
//   ierror  out  1 N <= 0;  2 isign not +1 or -1;  3 no edge (foot level equals the peak:
//                constant record, peak at the start for +1 or at the end for -1);  0 success
//   Checks 1 and 2 are all-tests (2 wins over 1).
void qvrftm(int isign, const float* x, int N, float& t0, float& t10, float& t90,
            float& t100, int& ierror) noexcept;

// qvrand: uniform pseudo-random number; the caller owns the seed.
//   iseed  in/out  replaced by (2045*iseed + 1, wrapped modulo 2^32) minus
//                  1048576*trunc(that/1048576): the remainder keeps the sign.
//   Returns (iseed + 1)/1048577 for the new iseed. Seeds in 0..1048575 stay there and
//   give values in [1/1048577, 1048576/1048577]; a seed outside that range may wrap to a
//   negative state, whose values are <= 0.
float qvrand(int& iseed) noexcept;

// Orthogonal-polynomial fit of a uniformly sampled record. Matrices A(0..L, 0..L) are
// stored by columns (element (i, j) at A[i + (L+1)*j]); row i holds degree i.

// qvgram: Gram polynomials on k = 0..N-1, normalised to G_i(0) = 1:
//   G_i(k) = sum_j A(i, j) * k^(j), k^(j) = qvperm(k, j) the falling factorial.
//   A  out  (L+1)x(L+1): A(i, j) = (-1)^j C(i, j) C(i+j, j) / (N-1)^(j) for j <= i,
//           0 above the diagonal. Entries of degree j >= N, where (N-1)^(j) = 0, are 0.
//           Formed as ratios in double; an entry beyond the float range is +-infinity
//           (qvorth reports it).
//   No error code; nothing is written for L < 0.
void qvgram(int N, int L, float* A) noexcept;

// qvorth: least-squares coefficients of x(0..N-1) in the Gram polynomials of degree
//   0..L: c(i) = sum_k x(k) G_i(k) / sum_k G_i(k)^2, sums in float, each G_i(k) formed
//   in double from the ratios of the table's entries.
//   x       in   x(0..N-1);  c  out  c(0..L);  A  out  the qvgram table
//   ierror  out  1 N <= 0 or L <= 0;  2 N < L, or N = L >= 1 (tested after 1, overrides
//                it);  4 a table entry is not a normal float (its degree is too high for N
//                points in 32 bits) or a coefficient overflowed: A written, c partly;
//                0 success.
//                All-tests checks; on 1 or 2 nothing is written.
void qvorth(const float* x, int N, int L, float* c, float* A, int& ierror) noexcept;

// qvstir: signed Stirling numbers of the first kind, k^(i) = sum_j A(i, j) k^j.
//   A  out  (L+1)x(L+1), 0 above the diagonal. No error code; nothing written for L < 0.
void qvstir(int L, float* A) noexcept;

// qvpoly: least-squares polynomial x(k) ~ b(0) + b(1) t + ... + b(L) t^L, t = k*T.
//   T       in    sample spacing (> 0);  x  in  x(0..N-1)
//   b       out   b(0..L), power-series coefficients;  c  out  c(0..L), Gram-basis coefficients
//   A       work  (L+1)x(L+1); holds the Stirling table on success
//   ierror  out   1, 2, 4 from qvorth;  3 T <= 0 (overrides 1, 2 and 4: qvorth has run, so
//                 when its own checks passed c and A are written; b is untouched);  4 also a
//                 power-series coefficient that is not finite (T^i or the Stirling numbers out
//                 of the float range: b written);  0 success
void qvpoly(float T, const float* x, int N, int L, float* b, float* c, float* A,
            int& ierror) noexcept;

// Least-squares curve fits of N points (x(k), y(k)), k = 0..N-1, with 32-bit sums and
// means from qvmean. The three nonlinear fits linearise their model in place and fit a
// line with qvline; a caller that needs the original data keeps a copy. On any failure
// the fitted parameters are 0. Staged checks: the first failure returns.

// qvline: least-squares straight line, y ≈ icept + slope·x.
//   x, y    in   x(0..N-1), y(0..N-1)
//   slope   out  0 on any failure;  icept  out  0 on any failure
//   ierror  out  1 N <= 0;  2 points too close in x (D = N*Sxx - Sx^2 < 1e-10, absolute),
//                D not finite or within 8 float roundings of N*Sxx (the abscissas are not
//                resolved in 32 bits), or a slope or intercept that is not finite;  0 success
void qvline(const float* x, const float* y, int N, float& slope, float& icept,
            int& ierror) noexcept;

// qvexpf: exponential y ≈ scale·base^x (base: ratio per unit x, scale: value at x = 0).
//   x in;  y in/out: replaced by log10 y(k)
//   ierror  out  1 N <= 0 (y unchanged);  3 y(k) <= 0 (y(0..k-1) already replaced);
//                2 from qvline, or base or scale beyond the float range (y replaced);
//                0 success
void qvexpf(const float* x, float* y, int N, float& base, float& scale,
            int& ierror) noexcept;

// qvpwrf: power law y ≈ scale·x^power.
//   x, y in/out: replaced by log10 x(k), log10 y(k)
//   ierror  out  1 N <= 0 (data unchanged);  3 x(k) <= 0 or y(k) <= 0 (points 0..k-1
//                already replaced);  2 from qvline, or scale beyond the float range
//                (data replaced);  0 success
void qvpwrf(float* x, float* y, int N, float& scale, float& power, int& ierror) noexcept;

// qvxexp: y ≈ scale·x·e^(rate·x).
//   x in;  y in/out: replaced by ln y(k) - ln x(k)
//   ierror  out  1 N <= 0 (y unchanged);  3 x(k) <= 0 or y(k) <= 0 (y(0..k-1) already
//                replaced);  2 from qvline, or scale beyond the float range (y replaced);
//                0 success
void qvxexp(const float* x, float* y, int N, float& rate, float& scale,
            int& ierror) noexcept;

// Special functions and decimation.

// qverf: error function, Maclaurin series in double with max(2, nint((|x|-1)*50/3 + 16))
//   terms (2 at x = 0, 16 at |x| = 1, 66 at |x| >= 4); the argument is clamped to
//   [-4, 4], where erf is +-1 in float. Within 1 float ulp for |x| >= 0.25; below that
//   the 2 or 3 terms leave up to 1.2e-6 relative (near |x| = 0.19). qverf(NaN) is NaN.
float qverf(float x) noexcept;

// qvwlsh: sequency-ordered Walsh function wal(i, j) on 2^m points: +1 or -1.
//   m  in  1..31;  i  in  function (number of sign changes), 0..2^m-1;  j  in  point,
//   0..2^m-1. Arguments outside these ranges return 0.
float qvwlsh(int m, int i, int j) noexcept;

// qvdecm: resamples x(0..N) in place at ratio (>= 1) input samples per output sample by
//   linear interpolation; output k lies at input position k*ratio (a running sum).
//   x       in/out  x(0..N); on return x(0..Ni) the output, x(Ni+1..N) = 0; x(0) unchanged
//   Ni      out     trunc(N/ratio)
//   ierror  out     1 ratio < 1 (or NaN) or N < ratio: x and Ni unchanged;  0 success
//   A difference of neighbours that overflows a float is formed again in double, so
//   finite samples give finite output.
void qvdecm(float* x, int N, float ratio, int& Ni, int& ierror) noexcept;
// ==== end Statistics, curve fits, special functions ================================

// qv_error_text: the plain-words text of a routine's error code, the same words as the
// reference pages and the Python module's exceptions: qv_error_text("qvpowr", 3) is
// "M is not a power of two, or is below 4". "success" for code 0; "not an error code of
// this routine" for a code or a routine name it does not know. A cascade's section code s
// reads "an output of section s ...". The text is a static string; never null.
const char* qv_error_text(const char* routine, int code) noexcept;
