// Bindings of the data windows and the averaged power and cross-power spectra.
#include <qvdsp/qv.hpp>

#include "binding.hpp"
#include "docstrings.hpp"

namespace qvpy {
namespace {

// Whether the segment checks pass (M a power of two >= 4, the record at least 2M long):
// only then does an estimator write its output and work arrays, which are then made full
// size; otherwise a one-element array stands in.
bool segments_fit(py::ssize_t len, int M) {
    // M = 8 gives 8 & 7 = 0 and needs 16 elements; M = 6 gives 6 & 5 = 4 and fails. The lower
    // bound also keeps out 0, which would pass the bit test. The doubling is done in ssize_t
    // because twice 2**30 overflows an int.
    return M >= 4 && (M & (M - 1)) == 0 && len >= 2 * static_cast<py::ssize_t>(M);
}

// F overwrites the record it is given, so the choice between out_vec and copy_vec decides whether
// the caller's array or a copy is changed.
template <class T, class R, void (*F)(T*, int, int, R&, int&)>
py::tuple mask(const char* name, py::handle x, int iwindo, bool inplace) {
    Vec<T> v = inplace ? out_vec<T>(name, "x", x, -1) : copy_vec<T>(name, "x", x);
    // The routine takes the last index, not the count: 16 elements give 15. power and cross do the
    // same.
    int Lx = static_cast<int>(v.size()) - 1;
    T* p = v.mutable_data();
    R tsv = 0;
    int ierror = 0;
    {
        // The pointers are fetched before this block and the results are built after it, because
        // no Python object may be touched while the GIL is released.
        py::gil_scoped_release nogil;
        F(p, Lx, iwindo, tsv, ierror);
    }
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(v), tsv);
}

// In and T differ for integer records, which give float spectra. arg is the Python name of the
// record, so errors say ix for qvpowi and x for the others.
template <class In, class T, void (*F)(const In*, T*, T*, int, int, int, float, int&, int&)>
py::tuple power(const char* name, const char* arg, py::handle x, int M, int iwindo, float ovrlap) {
    Vec<In> v = in_vec<In>(name, arg, x);
    bool fit = segments_fit(v.size(), M);
    // For M = 8 and a long enough record, y has 9 elements and w has 18. If the checks fail, each
    // has one, which relies on F refusing the same inputs before it writes.
    Vec<T> y = zeros<T>(fit ? M + 1 : 1), w = zeros<T>(fit ? 2 * static_cast<py::ssize_t>(M) + 2 : 1);
    int Lx = static_cast<int>(v.size()) - 1;
    const In* p = v.data();
    T* py_ = y.mutable_data();
    T* pw = w.mutable_data();
    int nseg = 0, ierror = 0;
    {
        py::gil_scoped_release nogil;
        F(p, py_, pw, Lx, M, iwindo, ovrlap, nseg, ierror);
    }
    // Code 1 alone hands the outputs and the work array to the exception; the other codes carry
    // none.
    if (ierror == 1) raise_error(name, ierror, {{"y", y}, {"nseg", py::int_(nseg)}, {"w", w}});
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(y), nseg);
}

template <class T, class C, void (*F)(const T*, const T*, C*, C*, int, int, int, float, int&, int&)>
py::tuple cross(const char* name, py::handle x, py::handle y, int M, int iwindo, float ovrlap) {
    Vec<T> vx = in_vec<T>(name, "x", x);
    Vec<T> vy = in_vec<T>(name, "y", y);
    // Both records share the single Lx, so unequal lengths must be refused before the routine
    // runs.
    need_len(name, "y", vy.size(), vx.size());
    bool fit = segments_fit(vx.size(), M);
    // The work array here is 2M elements, two fewer than in power: M = 8 gives 9 for S and 16 for
    // w.
    Vec<C> S = zeros<C>(fit ? M + 1 : 1), w = zeros<C>(fit ? 2 * static_cast<py::ssize_t>(M) : 1);
    int Lx = static_cast<int>(vx.size()) - 1;
    const T* px = vx.data();
    const T* pyv = vy.data();
    C* pS = S.mutable_data();
    C* pw = w.mutable_data();
    int nseg = 0, ierror = 0;
    {
        py::gil_scoped_release nogil;
        F(px, pyv, pS, pw, Lx, M, iwindo, ovrlap, nseg, ierror);
    }
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(S), nseg);
}


}  // namespace

void bind_spectra(py::module_& m) {
    using namespace pybind11::literals;
    // The guard releases the GIL for the whole lambda, which is possible because it handles only
    // plain numbers; pybind11 converts arguments and result outside it.
    m.def("qvwndo", [](int iwindo, int N, int k) { return qvwndo(iwindo, N, k); }, "iwindo"_a, "N"_a, "k"_a,
          py::call_guard<py::gil_scoped_release>(), doc::qvwndo);

    // inplace is keyword-only, so qvmask(x, 1, True) is refused and cannot overwrite an array by
    // accident.
    m.def("qvmask", [](py::handle x, int iwindo, bool inplace) {
        return mask<float, float, qvmask>("qvmask", x, iwindo, inplace);
    }, "x"_a, "iwindo"_a, py::kw_only(), "inplace"_a = false, doc::qvmask);
    m.def("qvdmas", [](py::handle x, int iwindo, bool inplace) {
        return mask<double, double, qvdmas>("qvdmas", x, iwindo, inplace);
    }, "x"_a, "iwindo"_a, py::kw_only(), "inplace"_a = false, doc::qvdmas);

    m.def("qvpowr", [](py::handle x, int M, int iwindo, float ovrlap) {
        return power<float, float, qvpowr>("qvpowr", "x", x, M, iwindo, ovrlap);
    }, "x"_a, "M"_a, "iwindo"_a, "ovrlap"_a, doc::qvpowr);
    m.def("qvpowi", [](py::handle ix, int M, int iwindo, float ovrlap) {
        return power<int, float, qvpowi>("qvpowi", "ix", ix, M, iwindo, ovrlap);
    }, "ix"_a, "M"_a, "iwindo"_a, "ovrlap"_a, doc::qvpowi);
    m.def("qvdpow", [](py::handle x, int M, int iwindo, float ovrlap) {
        return power<double, double, qvdpow>("qvdpow", "x", x, M, iwindo, ovrlap);
    }, "x"_a, "M"_a, "iwindo"_a, "ovrlap"_a, doc::qvdpow);

    m.def("qvcros", [](py::handle x, py::handle y, int M, int iwindo, float ovrlap) {
        return cross<float, cfloat, qvcros>("qvcros", x, y, M, iwindo, ovrlap);
    }, "x"_a, "y"_a, "M"_a, "iwindo"_a, "ovrlap"_a, doc::qvcros);
    m.def("qvdcro", [](py::handle x, py::handle y, int M, int iwindo, float ovrlap) {
        return cross<double, cdouble, qvdcro>("qvdcro", x, y, M, iwindo, ovrlap);
    }, "x"_a, "y"_a, "M"_a, "iwindo"_a, "ovrlap"_a, doc::qvdcro);
}

}  // namespace qvpy
