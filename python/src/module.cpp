// The qvdsp Python module: the exception type, the error messages, the argument checks,
// and the module definition that gathers every family's bindings.
#include "binding.hpp"
#include "docstrings.hpp"

#include <cstring>

#ifndef QVDSP_VERSION
#define QVDSP_VERSION "0"
#endif

namespace qvpy {

PyObject* error_type = nullptr;

std::string error_message(const char* routine, int code) { return doc::error_message(routine, code); }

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
