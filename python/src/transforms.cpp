// Bindings of the transforms: the FFT family, the direct DFTs and the chirp z-transform.
#include <qvdsp/qv.hpp>

#include <cstring>

#include "binding.hpp"
#include "docstrings.hpp"

namespace qvpy {
namespace {

// The array a transform works on: x itself (inplace), out holding a copy of x, or a new
// copy of x. The result has n elements where x gives its first xlen (n > xlen zero-pads).
template <class T>
Vec<T> work_array(const char* name, py::handle x, py::handle out, bool inplace, py::ssize_t pad) {
    if (inplace) {
        if (!out.is_none()) value_error(std::string(name) + ": give out= or inplace=True, not both");
        return out_vec<T>(name, "x", x, -1);
    }
    Vec<T> xin = in_vec<T>(name, "x", x);
    py::ssize_t n = xin.size() + pad;
    Vec<T> w = out.is_none() ? Vec<T>(n) : out_vec<T>(name, "out", out, n);
    std::memmove(w.mutable_data(), xin.data(), sizeof(T) * xin.size());
    std::fill(w.mutable_data() + xin.size(), w.mutable_data() + n, T(0));
    return w;
}

template <class C, void (*F)(C*, int, int)>
py::object complex_fft(const char* name, py::handle x, int isign, py::handle out, bool inplace) {
    Vec<C> w = work_array<C>(name, x, out, inplace, 0);
    int N = static_cast<int>(w.size());
    C* p = w.mutable_data();
    {
        py::gil_scoped_release nogil;
        F(p, N, isign);
    }
    return w;
}

template <class R, void (*F)(R*, int)>
py::object real_fft(const char* name, py::handle x, py::handle out, bool inplace) {
    // In place, x holds N+2 reals; otherwise x holds the N samples.
    Vec<R> w = work_array<R>(name, x, out, inplace, 2);
    if (inplace) need_min_len(name, "x", w.size(), 2);
    int N = static_cast<int>(w.size()) - 2;
    R* p = w.mutable_data();
    {
        py::gil_scoped_release nogil;
        F(p, N);
    }
    return w;
}

template <class R, void (*F)(R*, int)>
py::object real_ifft(const char* name, py::handle x, py::handle out, bool inplace) {
    Vec<R> w = work_array<R>(name, x, out, inplace, 0);
    need_min_len(name, "x", w.size(), 2);
    int N = static_cast<int>(w.size()) - 2;
    R* p = w.mutable_data();
    {
        py::gil_scoped_release nogil;
        F(p, N);
    }
    return head(w, N);
}




}  // namespace

void bind_transforms(py::module_& m) {
    using namespace pybind11::literals;
    m.def("qvfft", [](py::handle x, int isign, py::handle out, bool inplace) {
        return complex_fft<cfloat, qvfft>("qvfft", x, isign, out, inplace);
    }, "x"_a, "isign"_a = -1, py::kw_only(), "out"_a = py::none(), "inplace"_a = false, doc::qvfft);
    m.def("qvdfft", [](py::handle x, int isign, py::handle out, bool inplace) {
        return complex_fft<cdouble, qvdfft>("qvdfft", x, isign, out, inplace);
    }, "x"_a, "isign"_a = -1, py::kw_only(), "out"_a = py::none(), "inplace"_a = false, doc::qvdfft);

    m.def("qvrfft", [](py::handle x, py::handle out, bool inplace) {
        return real_fft<float, qvrfft>("qvrfft", x, out, inplace);
    }, "x"_a, py::kw_only(), "out"_a = py::none(), "inplace"_a = false, doc::qvrfft);
    m.def("qvdrft", [](py::handle x, py::handle out, bool inplace) {
        return real_fft<double, qvdrft>("qvdrft", x, out, inplace);
    }, "x"_a, py::kw_only(), "out"_a = py::none(), "inplace"_a = false, doc::qvdrft);

    m.def("qvifft", [](py::handle x, py::handle out, bool inplace) {
        return real_ifft<float, qvifft>("qvifft", x, out, inplace);
    }, "x"_a, py::kw_only(), "out"_a = py::none(), "inplace"_a = false, doc::qvifft);
    m.def("qvdift", [](py::handle x, py::handle out, bool inplace) {
        return real_ifft<double, qvdift>("qvdift", x, out, inplace);
    }, "x"_a, py::kw_only(), "out"_a = py::none(), "inplace"_a = false, doc::qvdift);

    m.def("qvcomp", [](py::handle x, float f) {
        Vec<float> v = in_vec<float>("qvcomp", "x", x);
        const float* p = v.data();
        int N = static_cast<int>(v.size());
        cfloat r;
        {
            py::gil_scoped_release nogil;
            r = qvcomp(p, N, f);
        }
        return r;
    }, "x"_a, "f"_a, doc::qvcomp);

    m.def("qvdft", [](py::handle x) {
        Vec<float> v = in_vec<float>("qvdft", "x", x);
        int N = static_cast<int>(v.size());
        Vec<cfloat> X = zeros<cfloat>(N / 2 + 1);
        if (N == 0) return X;
        const float* p = v.data();
        cfloat* q = X.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvdft(p, q, N);
        }
        return X;
    }, "x"_a, doc::qvdft);

    m.def("qvidft", [](py::handle X, py::object Nobj) {
        Vec<cfloat> v = in_vec<cfloat>("qvidft", "X", X);
        py::ssize_t N = Nobj.is_none() ? 2 * (v.size() - 1) : Nobj.cast<int>();
        if (N < 0) value_error("qvidft: N must be at least 0");
        need_len("qvidft", "X", v.size(), N / 2 + 1);
        Vec<float> x = zeros<float>(N);
        if (N == 0) return x;
        const cfloat* p = v.data();
        float* q = x.mutable_data();
        int n = static_cast<int>(N);
        {
            py::gil_scoped_release nogil;
            qvidft(p, q, n);
        }
        return x;
    }, "X"_a, "N"_a = py::none(), doc::qvidft);

    m.def("qvcdft", [](py::handle x, int isign) {
        Vec<cfloat> v = in_vec<cfloat>("qvcdft", "x", x);
        int N = static_cast<int>(v.size());
        Vec<cfloat> X = zeros<cfloat>(N);
        if (N == 0) return X;
        const cfloat* p = v.data();
        cfloat* q = X.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvcdft(p, q, N, isign);
        }
        return X;
    }, "x"_a, "isign"_a = -1, doc::qvcdft);

    m.def("qvchrp", [](py::handle x, int M, float f1, float f2) {
        Vec<cfloat> v = in_vec<cfloat>("qvchrp", "x", x);
        need_min_len("qvchrp", "x", v.size(), 1);
        int N = static_cast<int>(v.size()) - 1;
        // The routine works on x(0..M) when its checks pass; otherwise it touches neither
        // array, and the record's own length is enough.
        bool valid = M >= 3 && ((M + 1) & M) == 0 && M > N && f1 < f2;
        py::ssize_t n = valid ? static_cast<py::ssize_t>(M) + 1 : v.size();
        Vec<cfloat> buf = zeros<cfloat>(n), w = zeros<cfloat>(n);
        std::copy(v.data(), v.data() + v.size(), buf.mutable_data());
        cfloat* p = buf.mutable_data();
        cfloat* q = w.mutable_data();
        int K = 0, ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvchrp(p, M, N, f1, f2, q, K, ierror);
        }
        if (ierror != 0) raise_error("qvchrp", ierror, {{"K", py::int_(K)}});
        return py::make_tuple(head(buf, K + 1), K);
    }, "x"_a, "M"_a, "f1"_a, "f2"_a, doc::qvchrp);
}

}  // namespace qvpy
