// Shared helpers of the Python bindings: argument conversion and checks, and the error
// exception. Every array a routine reads or writes is checked here against the extent the
// routine uses before the routine runs, so that no argument from Python can make it touch
// memory outside a numpy array.
#pragma once

#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <climits>
#include <complex>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

namespace qvpy {

namespace py = pybind11;
using cfloat = std::complex<float>;
using cdouble = std::complex<double>;

template <class T> using Vec = py::array_t<T, py::array::c_style>;
template <class T> using Mat = py::array_t<T, py::array::f_style>;

// The module's exception type, qvdsp.Error, and its early-stop warning, qvdsp.EarlyStop
// (set when the module is initialised).
extern PyObject* error_type;
extern PyObject* early_stop_type;

// Raises qvdsp.Error for routine's error code, with the routine's outputs on that failure
// as attributes (and in the dict .outputs).
[[noreturn]] void raise_error(const char* routine, int code,
                              std::initializer_list<std::pair<const char*, py::object>> outputs = {});

// Warns qvdsp.EarlyStop for a code that means the routine stopped early with a usable
// result (the outputs are attached as on an error); raises it when warnings are errors.
void warn_early_stop(const char* routine, int code,
                     std::initializer_list<std::pair<const char*, py::object>> outputs = {});

// The plain-words condition for an error code of a routine.
std::string error_message(const char* routine, int code);

// A docstring template with its %s places filled in order (the float and double twins
// share one text).
std::string fmt(const char* f, std::initializer_list<const char*> args);

[[noreturn]] void type_error(const std::string& msg);
[[noreturn]] void value_error(const std::string& msg);

// Element type names and the numpy kinds that convert to them (same kind or safer: bool and
// integers to any number type, floats to floats and complex, complex only to complex).
template <class T> struct Elem;
template <> struct Elem<float> { static constexpr const char* name = "float32"; static constexpr const char* kinds = "biuf"; };
template <> struct Elem<double> { static constexpr const char* name = "float64"; static constexpr const char* kinds = "biuf"; };
template <> struct Elem<cfloat> { static constexpr const char* name = "complex64"; static constexpr const char* kinds = "biufc"; };
template <> struct Elem<cdouble> { static constexpr const char* name = "complex128"; static constexpr const char* kinds = "biufc"; };
template <> struct Elem<int> { static constexpr const char* name = "int32"; static constexpr const char* kinds = "biu"; };

// Checks that an array's element count fits the routine's int sizes.
int int_size(const char* routine, const char* name, py::ssize_t n);

// An int argument taken as a Python object (an optional size): an integer in the int32 range.
int int_arg(const char* routine, const char* name, py::handle obj);

// Refuses a masked array, whose mask the routines would silently ignore.
void refuse_masked(const char* routine, const char* name, py::handle obj);

// Turns an array-like into a numpy array without copying when it is one (else as
// numpy.asarray does), refusing objects that are not numbers and conversions that would
// lose the kind of value (complex to real, real to integer).
py::array as_numeric(const char* routine, const char* name, py::handle obj, const char* kinds,
                     const char* target);

// Integer conversion keeps every value: a wider integer array must fit in int32.
void check_int32_range(const char* routine, const char* name, const py::array& src);

// An input vector: any array-like of numbers, 1-D, converted to a new C-contiguous array of
// T when it is not one already (the original is never written).
template <class T>
Vec<T> in_vec(const char* routine, const char* name, py::handle obj) {
    py::array a = as_numeric(routine, name, obj, Elem<T>::kinds, Elem<T>::name);
    if (a.ndim() != 1)
        value_error(std::string(routine) + ": " + name + " must be 1-D, got " + std::to_string(a.ndim()) +
                    " dimensions");
    // The size is checked before the conversion, which may allocate a larger copy.
    int_size(routine, name, a.size());
    if constexpr (std::is_same_v<T, int>) check_int32_range(routine, name, a);
    auto v = py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(a);
    if (!v) type_error(std::string(routine) + ": " + name + " does not convert to " + Elem<T>::name);
    return py::reinterpret_borrow<Vec<T>>(v);
}

// A fresh, writable copy of an input vector (for routines that overwrite an input).
template <class T>
Vec<T> copy_vec(const char* routine, const char* name, py::handle obj) {
    Vec<T> v = in_vec<T>(routine, name, obj);
    Vec<T> c(v.size());
    std::copy(v.data(), v.data() + v.size(), c.mutable_data());
    return c;
}

// An input matrix of the column-stored (row, column) layout: 2-D, converted to a
// Fortran-ordered array of T.
template <class T>
Mat<T> in_mat(const char* routine, const char* name, py::handle obj) {
    py::array a = as_numeric(routine, name, obj, Elem<T>::kinds, Elem<T>::name);
    if (a.ndim() != 2)
        value_error(std::string(routine) + ": " + name + " must be 2-D (rows, sections or columns), got " +
                    std::to_string(a.ndim()) + " dimensions");
    int_size(routine, name, a.size());
    auto m = py::array_t<T, py::array::f_style | py::array::forcecast>::ensure(a);
    if (!m) type_error(std::string(routine) + ": " + name + " does not convert to " + Elem<T>::name);
    return py::reinterpret_borrow<Mat<T>>(m);
}

// A caller's array that the routine writes (inplace= or out=): it must already be a
// writable, C-contiguous 1-D numpy array of exactly T with n elements (any length when n < 0).
template <class T>
Vec<T> out_vec(const char* routine, const char* name, py::handle obj, py::ssize_t n) {
    refuse_masked(routine, name, obj);
    if (!py::isinstance<py::array>(obj))
        type_error(std::string(routine) + ": " + name + " must be a numpy array of " + Elem<T>::name +
                   " to be written in place");
    py::array a = py::reinterpret_borrow<py::array>(obj);
    if (!py::isinstance<py::array_t<T>>(obj))
        type_error(std::string(routine) + ": " + name + " must have dtype " + Elem<T>::name +
                   " to be written in place, got " + std::string(py::str(a.dtype())));
    if (a.ndim() != 1)
        value_error(std::string(routine) + ": " + name + " must be 1-D, got " + std::to_string(a.ndim()) +
                    " dimensions");
    if (!(a.flags() & py::array::c_style))
        value_error(std::string(routine) + ": " + name + " must be C-contiguous to be written in place");
    if (!a.writeable()) value_error(std::string(routine) + ": " + name + " is read-only");
    if (n >= 0 && a.size() != n)
        value_error(std::string(routine) + ": " + name + " must have " + std::to_string(n) +
                    " elements, got " + std::to_string(a.size()));
    int_size(routine, name, a.size());
    return py::reinterpret_borrow<Vec<T>>(obj);
}

// Length checks that name the argument and the size expected.
void need_len(const char* routine, const char* name, py::ssize_t got, py::ssize_t want);
void need_min_len(const char* routine, const char* name, py::ssize_t got, py::ssize_t want);
void need_shape(const char* routine, const char* name, const py::array& a, py::ssize_t rows,
                py::ssize_t cols);

// A state array: zeros of n elements when None, else an input copied into a new array of n.
template <class T>
Vec<T> state_vec(const char* routine, const char* name, py::handle obj, py::ssize_t n) {
    if (obj.is_none()) {
        Vec<T> z(n);
        std::fill(z.mutable_data(), z.mutable_data() + n, T(0));
        return z;
    }
    Vec<T> v = copy_vec<T>(routine, name, obj);
    need_len(routine, name, v.size(), n);
    return v;
}
template <class T>
Mat<T> state_mat(const char* routine, const char* name, py::handle obj, py::ssize_t rows, py::ssize_t cols) {
    Mat<T> m({rows, cols});
    if (obj.is_none()) {
        std::fill(m.mutable_data(), m.mutable_data() + m.size(), T(0));
        return m;
    }
    Mat<T> v = in_mat<T>(routine, name, obj);
    need_shape(routine, name, v, rows, cols);
    std::copy(v.data(), v.data() + v.size(), m.mutable_data());
    return m;
}

template <class T> Vec<T> zeros(py::ssize_t n) {
    Vec<T> z(n < 0 ? 0 : n);
    std::fill(z.mutable_data(), z.mutable_data() + z.size(), T(0));
    return z;
}
template <class T> Mat<T> zeros_mat(py::ssize_t rows, py::ssize_t cols) {
    Mat<T> z({rows < 0 ? 0 : rows, cols < 0 ? 0 : cols});
    std::fill(z.mutable_data(), z.mutable_data() + z.size(), T(0));
    return z;
}

// The first n elements of v as a view (a result shorter than the routine's array).
template <class T> py::array head(const Vec<T>& v, py::ssize_t n) {
    return v[py::slice(0, n, 1)];
}

// A result made in a longer array of the binding's own, cut to its first n elements in
// place, so that the result does not keep the longer buffer alive.
template <class T> Vec<T> shrink(Vec<T> v, py::ssize_t n) {
    if (n < v.size()) v.resize({n < 0 ? py::ssize_t(0) : n}, false);
    return v;
}

// Replaces each function of the module by one that keeps its behaviour and adds what the
// generated functions lack: a text signature (inspect.signature), and, when pybind11
// refuses the arguments, a TypeError or ValueError that names the argument at fault.
void finish_functions(py::module_& m);

void bind_transforms(py::module_& m);
void bind_spectra(py::module_& m);
void bind_design(py::module_& m);
void bind_filters(py::module_& m);
void bind_estimation(py::module_& m);
void bind_statistics(py::module_& m);

}  // namespace qvpy
