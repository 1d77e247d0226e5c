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
// ==== end Transforms ===============================================================

// ==== Windows and spectra =========================================================
// ==== end Windows and spectra ======================================================

// ==== Filter analysis and IIR design ==============================================
// ==== end Filter analysis and IIR design ===========================================

// ==== FIR design and filtering ====================================================
// ==== end FIR design and filtering =================================================

// ==== Correlation, interpolation, least squares, recursions, adaptive filter =======
// ==== end Correlation, interpolation, least squares, recursions, adaptive filter ===

// ==== Statistics, curve fits, special functions ===================================
// ==== end Statistics, curve fits, special functions ================================
