// Bindings of the transforms: the FFT family, the direct DFTs and the chirp z-transform.
#include <qvdsp/qv.hpp>

#include <cstring>

#include "binding.hpp"
#include "docstrings.hpp"

namespace qvpy {
namespace {

bool power_of_two(py::ssize_t n) { return n > 0 && (n & (n - 1)) == 0; }

// The FFT family has no error code: on a length it cannot take the C++ routine leaves the
// array unchanged, so the length is refused here. x has len elements; the transform's N
// is len - spare (spare = 2 where x holds the packed half spectrum's N+2 reals).
void check_fft_length(const char* name, py::ssize_t len, py::ssize_t spare, py::ssize_t min) {
    py::ssize_t N = len - spare;
    if (N >= min && power_of_two(N)) return;
    std::string msg = std::string(name) + ": x has " + std::to_string(len);
    if (spare == 0)
        msg += std::string(" elements; the transform takes a power of two") +
               (min <= 1 ? " (1, 2, 4, 8, ...)" : " >= 2 (2, 4, 8, 16, ...)");
    else
        msg += " reals; x holds N+2 reals, N a power of two >= 2 (4, 6, 10, 18, 34, ... reals)";
    value_error(msg);
}

// The array a transform works on: x itself (inplace), out holding a copy of x, or a new
// copy of x followed by pad zeros. The length is checked before anything is allocated.
template <class T>
Vec<T> work_array(const char* name, py::handle x, py::handle out, bool inplace, py::ssize_t pad, py::ssize_t spare,
                  py::ssize_t min) {
    if (inplace) {
        if (!out.is_none()) value_error(std::string(name) + ": give out= or inplace=True, not both");
        Vec<T> w = out_vec<T>(name, "x", x, -1);
        check_fft_length(name, w.size(), spare, min);
        return w;
    }
    Vec<T> xin = in_vec<T>(name, "x", x);
    // x holds the samples only where the binding adds the spare reals (pad).
    check_fft_length(name, xin.size(), spare - pad, min);
    py::ssize_t n = xin.size() + pad;
    Vec<T> w = out.is_none() ? Vec<T>(n) : out_vec<T>(name, "out", out, n);
    std::memmove(w.mutable_data(), xin.data(), sizeof(T) * xin.size());
    std::fill(w.mutable_data() + xin.size(), w.mutable_data() + n, T(0));
    return w;
}

template <class C, void (*F)(C*, int, int)>
py::object complex_fft(const char* name, py::handle x, int isign, py::handle out, bool inplace) {
    // The butterflies rely on W^(N/2) = -1, which holds for odd multipliers of the kernel only.
    if (isign % 2 == 0)
        value_error(std::string(name) + ": isign must be odd (-1 forward, +1 inverse, another odd integer "
                    "scales the kernel), got " + std::to_string(isign));
    Vec<C> w = work_array<C>(name, x, out, inplace, 0, 0, 1);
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
    Vec<R> w = work_array<R>(name, x, out, inplace, inplace ? 0 : 2, 2, 2);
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
    Vec<R> w = work_array<R>(name, x, out, inplace, 0, 2, 2);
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
        if (Nobj.is_none() && v.size() == 0)
            value_error("qvidft: X must have at least 1 bin (X(0)..X(N//2)) to give N = 2*(len(X)-1) samples");
        py::ssize_t N = Nobj.is_none() ? 2 * (v.size() - 1) : int_arg("qvidft", "N", Nobj);
        if (N < 0) value_error("qvidft: N must be at least 0, got " + std::to_string(N));
        int_size("qvidft", "x (N samples)", N);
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
        // array, and the record's own length is enough. The transforms of length M+1 count
        // in int: M+1 is at most 2^30.
        long long M1 = static_cast<long long>(M) + 1;
        bool valid = M >= 3 && (M1 & (M1 - 1)) == 0 && M > N && f1 < f2;
        if (valid && M1 > (1LL << 30))
            value_error("qvchrp: M+1 = " + std::to_string(M1) + " is beyond the transforms' largest length, 2^30");
        py::ssize_t n = valid ? static_cast<py::ssize_t>(M1) : v.size();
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
        return py::make_tuple(shrink(std::move(buf), static_cast<py::ssize_t>(K) + 1), K);
    }, "x"_a, "M"_a, "f1"_a, "f2"_a, doc::qvchrp);
}

}  // namespace qvpy
