// The qvdsp Python module: the exception type, the error messages, the argument checks,
// and the module definition that gathers every family's bindings.
#include "binding.hpp"

#include <cstring>

#ifndef QVDSP_VERSION
#define QVDSP_VERSION "0"
#endif

namespace qvpy {

PyObject* error_type = nullptr;

namespace {

struct Message {
    const char* routine;
    int code;
    const char* text;
};

// The conditions of each routine's error table, in plain words.
constexpr const char* kWindow = "iwindo is not a window code 1..6";
constexpr const char* kShort = "the record is shorter than one segment (Lx+1 < 2M)";
constexpr const char* kSegM = "M is not a power of two, or is below 4";
constexpr const char* kBig = "an output sample exceeded 1e10 in magnitude or was not a number";
constexpr const char* kPow2 = "the record length n is not a power of two of at least 4";
constexpr const char* kBilnZero = "all coefficients of the analog section are zero";
constexpr const char* kBilnSum =
    "the transformed denominator's constant term is zero, or a transformed sum overflowed";
constexpr const char* kOrder = "L is below the section order";
constexpr const char* kSection = "k is below 1 or above (n+1)/2";
constexpr const char* kStop =
    "the recursion stopped early: the error power fell below 1e-5 or the explained power stopped growing";
constexpr const char* kNoPoints = "there are no points (N <= 0)";
constexpr const char* kClose =
    "the points are too close in x (N*Sxx - Sx^2 < 1e-10, or not resolved in 32 bits), or the line is not finite";
constexpr const char* kOrth1 = "N or L is not above 0";
constexpr const char* kOrth2 = "N is below L, or N equals L";
constexpr const char* kOrth4 =
    "a Gram table entry is not a normal float (the degree is too high for N points) or a coefficient overflowed";

constexpr Message kMessages[] = {
    {"qvchrp", 1, "K = M - N is below 1, or N is negative"},
    {"qvchrp", 2, "f1 is not below f2"},
    {"qvchrp", 3, "M+1 is not a power of two, or M is below 3"},
    {"qvmask", 1, kWindow},
    {"qvdmas", 1, kWindow},
    {"qvpowr", 1, kWindow}, {"qvpowr", 2, kShort}, {"qvpowr", 3, kSegM},
    {"qvpowi", 1, kWindow}, {"qvpowi", 2, kShort}, {"qvpowi", 3, kSegM},
    {"qvdpow", 1, kWindow}, {"qvdpow", 2, kShort}, {"qvdpow", 3, kSegM},
    {"qvcros", 1, kWindow}, {"qvcros", 2, kShort}, {"qvcros", 3, kSegM},
    {"qvdcro", 1, kWindow}, {"qvdcro", 2, kShort}, {"qvdcro", 3, kSegM},
    {"qviird", 6, "Ns is below 1, or ifilt or iband is out of range"},
    {"qviird", 7, "a band edge or dB is out of range"},
    {"qviird", 13, "the Chebyshev ripple parameter eps underflowed or overflowed"},
    {"qviird", 23, "the selectivity ratio is not above 1"},
    {"qviird", 24, "dB is too large for a float A^2"},
    {"qviird", 3, "Ls is below the section order"},
    {"qviird", 1, kBilnZero}, {"qviird", 2, kBilnSum},
    {"qvxfrm", 4, "iband is not 1..4"},
    {"qvxfrm", 5, "fa is not in (0, 0.5], or (bandpass, bandstop) fa is not below fb or fb is above 0.5"},
    {"qvxfrm", 1, kBilnZero}, {"qvxfrm", 2, kBilnSum},
    {"qvxfrm", 3, "Ls is below the digital section's order"},
    {"qvbiln", 1, kBilnZero}, {"qvbiln", 2, kBilnSum},
    {"qvbutt", 1, kOrder}, {"qvbutt", 2, kSection},
    {"qvchb1", 1, kOrder}, {"qvchb1", 2, kSection},
    {"qvchb1", 3, "eps is not above 0, or so small that the poles overflow"},
    {"qvchb2", 1, kOrder}, {"qvchb2", 2, kSection},
    {"qvchb2", 3, "ws is not above 1, or so large that the section overflows"},
    {"qvchb2", 4, "A is below 1, or A^2 overflows"},
    {"qvbesl", 1, "n is out of range (1..L, at most 28)"},
    {"qvbesl", 2, "tau is not above 0, or so large that a coefficient overflows"},
    {"qvfird", 1, "L is not above 0"}, {"qvfird", 2, kWindow}, {"qvfird", 3, "iband is not 1..4"},
    {"qvfird", 4, "f1 is out of range, or (bandpass, bandstop) f1 is not below f2 or f2 is not below 0.5"},
    {"qvfirl", 1, "L is not above 0"}, {"qvfirl", 2, kWindow},
    {"qvfirl", 3, "fcn is not inside (0, 0.5)"},
    {"qvfilt", 1, kBig}, {"qvfltr", 1, kBig}, {"qvlatf", 1, kBig},
    {"qvlatc", 1, "a reflection coefficient has magnitude 1 or more (or is not a number)"},
    {"qvcorr", 1, kPow2}, {"qvcorr", 2, "M is negative or not below n"},
    {"qvcorr", 3, "lag M is not free of circular wrap-around with this zero padding"},
    {"qvdcor", 1, kPow2}, {"qvdcor", 2, "M is negative or not below n"},
    {"qvdcor", 3, "lag M is not free of circular wrap-around with this zero padding"},
    {"qvconv", 1, kPow2}, {"qvconv", 2, "M is negative or not below n"},
    {"qvconv", 3, "output M is not free of circular wrap-around with this zero padding"},
    {"qvzint", 1, "ratio is not 2^-j with j >= 1"},
    {"qvzint", 2, "the array is too short for the interpolated record"},
    {"qvlint", 1, "ratio is not inside (0, 1)"},
    {"qvlint", 2, "the array is too short for the interpolated record"},
    {"qvnorm", 1, kNoPoints}, {"qvnorm", 2, "the degree L is not in 1..N"},
    {"qvsolv", 1, "L is not above 0"},
    {"qvsolv", 2, "a pivot fell below 1e-10 in magnitude (singular, or needs row exchanges)"},
    {"qvlevs", 1, "L is negative"}, {"qvlevs", 2, "|r(0)| is below 1e-10"}, {"qvlevs", 3, kStop},
    {"qvdurb", 1, "L is negative"}, {"qvdurb", 2, "|r(0)| is below 1e-10"}, {"qvdurb", 3, kStop},
    {"qvnlms", 1, "there are no weights (L < 0)"}, {"qvnlms", 2, "mu is not inside (0, 1)"},
    {"qvnlms", 3, "sig is not above 0"}, {"qvnlms", 4, "alfa is not in [0, 1)"}, {"qvnlms", 5, kBig},
    {"qvrftm", 1, "the record is empty (N <= 0)"}, {"qvrftm", 2, "isign is not +1 or -1"},
    {"qvrftm", 3, "there is no edge: the foot level equals the peak"},
    {"qvorth", 1, kOrth1}, {"qvorth", 2, kOrth2}, {"qvorth", 4, kOrth4},
    {"qvpoly", 1, kOrth1}, {"qvpoly", 2, kOrth2}, {"qvpoly", 3, "T is not above 0"},
    {"qvpoly", 4, "a Gram table entry or a coefficient is not a finite float (the degree is too high)"},
    {"qvline", 1, kNoPoints}, {"qvline", 2, kClose},
    {"qvexpf", 1, kNoPoints}, {"qvexpf", 2, kClose}, {"qvexpf", 3, "a y value is not above 0"},
    {"qvpwrf", 1, kNoPoints}, {"qvpwrf", 2, kClose}, {"qvpwrf", 3, "an x or y value is not above 0"},
    {"qvxexp", 1, kNoPoints}, {"qvxexp", 2, kClose}, {"qvxexp", 3, "an x or y value is not above 0"},
    {"qvdecm", 1, "ratio is below 1 (or not a number), or N is below ratio"},
};

}  // namespace

std::string error_message(const char* routine, int code) {
    for (const Message& m : kMessages)
        if (m.code == code && std::strcmp(m.routine, routine) == 0) return m.text;
    // The cascade and parallel banks report the failing section; the IIR design reports a
    // prototype's own code e as 10*ifilt + e.
    if (std::strcmp(routine, "qvcflt") == 0 || std::strcmp(routine, "qvpflt") == 0)
        return "an output of section " + std::to_string(code) + " exceeded 1e10 in magnitude or was not a number";
    if (std::strcmp(routine, "qviird") == 0 && code > 10)
        return "the analog prototype failed with its code " + std::to_string(code % 10);
    return "error code " + std::to_string(code);
}

void raise_error(const char* routine, int code,
                 std::initializer_list<std::pair<const char*, py::object>> outputs) {
    std::string msg = std::string(routine) + ": " + error_message(routine, code) + " (error " +
                      std::to_string(code) + ")";
    py::object type = py::reinterpret_borrow<py::object>(error_type);
    py::object exc = type(msg);
    exc.attr("routine") = routine;
    exc.attr("code") = code;
    py::dict out;
    for (const auto& [name, value] : outputs) {
        out[name] = value;
        exc.attr(name) = value;
    }
    exc.attr("outputs") = out;
    PyErr_SetObject(error_type, exc.ptr());
    throw py::error_already_set();
}

std::string fmt(const char* f, std::initializer_list<const char*> args) {
    std::string out;
    auto it = args.begin();
    for (const char* p = f; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && it != args.end()) {
            out += *it++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void type_error(const std::string& msg) { throw py::type_error(msg); }
void value_error(const std::string& msg) { throw py::value_error(msg); }

int int_size(const char* routine, const char* name, py::ssize_t n) {
    if (n > INT_MAX)
        value_error(std::string(routine) + ": " + name + " has " + std::to_string(n) +
                    " elements, more than the routine's sizes can count (" + std::to_string(INT_MAX) + ")");
    return static_cast<int>(n);
}

py::array as_numeric(const char* routine, const char* name, py::handle obj, const char* kinds,
                     const char* target) {
    if (obj.is_none()) type_error(std::string(routine) + ": " + name + " must be an array of numbers, got None");
    py::array a = py::array::ensure(obj);
    if (!a) {
        PyErr_Clear();
        type_error(std::string(routine) + ": " + name + " must be an array of numbers");
    }
    // An empty list arrives as float64; with no values there is nothing to lose.
    char kind = a.dtype().kind();
    if (!std::strchr(kinds, kind) && !(a.size() == 0 && std::strchr("biufc", kind)))
        type_error(std::string(routine) + ": " + name + " must convert to " + target + ", got dtype " +
                   std::string(py::str(a.dtype())));
    return a;
}

void check_int32_range(const char* routine, const char* name, const py::array& src) {
    if (py::isinstance<py::array_t<int>>(src) || src.size() == 0) return;
    if (src.dtype().itemsize() < 4 || (src.dtype().kind() == 'i' && src.dtype().itemsize() == 4)) return;
    // Compared as Python integers, which hold every uint64 and int64 value.
    py::module_ np = py::module_::import("numpy");
    py::int_ lo(np.attr("min")(src).attr("item")()), hi(np.attr("max")(src).attr("item")());
    if (lo < py::int_(INT_MIN) || hi > py::int_(INT_MAX))
        value_error(std::string(routine) + ": " + name + " has values outside the int32 range");
}

void need_len(const char* routine, const char* name, py::ssize_t got, py::ssize_t want) {
    if (got != want)
        value_error(std::string(routine) + ": " + name + " must have " + std::to_string(want) +
                    " elements, got " + std::to_string(got));
}

void need_min_len(const char* routine, const char* name, py::ssize_t got, py::ssize_t want) {
    if (got < want)
        value_error(std::string(routine) + ": " + name + " must have at least " + std::to_string(want) +
                    " elements, got " + std::to_string(got));
}

void need_shape(const char* routine, const char* name, const py::array& a, py::ssize_t rows,
                py::ssize_t cols) {
    if (a.ndim() != 2 || a.shape(0) != rows || a.shape(1) != cols)
        value_error(std::string(routine) + ": " + name + " must have shape (" + std::to_string(rows) + ", " +
                    std::to_string(cols) + "), got " + std::string(py::str(py::tuple(a.attr("shape")))));
}

}  // namespace qvpy

PYBIND11_MODULE(qvdsp, m) {
    using namespace qvpy;
    m.doc() = R"(qvdsp: the qvdsp signal-processing library from Python.

Every routine of the C++ library is a function of the same name, with the C++
parameter names as keywords. Sizes that follow from an array's length (N, Lx, L, ...)
are not passed; work arrays are made here.

Arrays in: any array-like of numbers, converted (as numpy.asarray with the target
dtype would, never writing the caller's array) to the routine's element type:
float32 for Real, float64 for the 64-bit twins, complex64/complex128 for Complex,
int32 for Integer. Booleans and integers convert to every number type, floats to
floats and complex; complex to a real type and floats to int32 are refused
(TypeError), and integers outside the int32 range raise ValueError. Section
arrays and matrices are 2-D (row, section) or (row, column) arrays.

Results: new numpy arrays, a tuple (arrays first, then scalar outputs, in the C++
order) where a routine has several outputs. Filters take their state (past inputs
and outputs) as arguments and return the new state, so a record filtered in pieces
gives the output of one call.

Errors: a nonzero error code raises qvdsp.Error (a ValueError) with .routine,
.code, a message, and the outputs the routine defines on that failure (as
attributes and in .outputs). An argument of the wrong dtype, dimensions, length
or contiguity raises TypeError or ValueError before the routine runs.

The GIL is released while a routine runs, so threads run routines in parallel.)";
    m.attr("__version__") = QVDSP_VERSION;
    // Each docstring starts with the call in Python terms; pybind11's own C++-typed
    // signature line would repeat it.
    py::options options;
    options.disable_function_signatures();

    error_type = PyErr_NewExceptionWithDoc(
        "qvdsp.Error",
        "A qvdsp routine returned a nonzero error code.\n\n"
        "Attributes: routine (its name), code (the error code), outputs (a dict of the\n"
        "outputs the routine defines on that failure, also set as attributes).",
        PyExc_ValueError, nullptr);
    if (!error_type) throw py::error_already_set();
    m.add_object("Error", py::handle(error_type));

    bind_transforms(m);
    bind_spectra(m);
    bind_design(m);
    bind_filters(m);
    bind_estimation(m);
    bind_statistics(m);
}
