// Bindings of the data windows and the averaged power and cross-power spectra.
#include <qvdsp/qv.hpp>

#include "binding.hpp"

namespace qvpy {
namespace {

// Whether the segment checks pass (M a power of two >= 4, the record at least 2M long):
// only then does an estimator write its output and work arrays, which are then made full
// size; otherwise a one-element array stands in.
bool segments_fit(py::ssize_t len, int M) {
    return M >= 4 && (M & (M - 1)) == 0 && len >= 2 * static_cast<py::ssize_t>(M);
}

template <class T, class R, void (*F)(T*, int, int, R&, int&)>
py::tuple mask(const char* name, py::handle x, int iwindo, bool inplace) {
    Vec<T> v = inplace ? out_vec<T>(name, "x", x, -1) : copy_vec<T>(name, "x", x);
    int Lx = static_cast<int>(v.size()) - 1;
    T* p = v.mutable_data();
    R tsv = 0;
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        F(p, Lx, iwindo, tsv, ierror);
    }
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(v), tsv);
}

template <class In, class T, void (*F)(const In*, T*, T*, int, int, int, float, int&, int&)>
py::tuple power(const char* name, const char* arg, py::handle x, int M, int iwindo, float ovrlap) {
    Vec<In> v = in_vec<In>(name, arg, x);
    bool fit = segments_fit(v.size(), M);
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
    if (ierror == 1) raise_error(name, ierror, {{"y", y}, {"nseg", py::int_(nseg)}, {"w", w}});
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(y), nseg);
}

template <class T, class C, void (*F)(const T*, const T*, C*, C*, int, int, int, float, int&, int&)>
py::tuple cross(const char* name, py::handle x, py::handle y, int M, int iwindo, float ovrlap) {
    Vec<T> vx = in_vec<T>(name, "x", x);
    Vec<T> vy = in_vec<T>(name, "y", y);
    need_len(name, "y", vy.size(), vx.size());
    bool fit = segments_fit(vx.size(), M);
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

constexpr const char* kWindows =
    "iwindo: 1 rectangular, 2 rectangular with cosine-tapered ends, 3 triangular,\n"
    "            4 Hanning, 5 Hamming, 6 Blackman (types 3..6 divide by N-1).";

}  // namespace

void bind_spectra(py::module_& m) {
    using namespace pybind11::literals;
    m.def("qvwndo", [](int iwindo, int N, int k) { return qvwndo(iwindo, N, k); }, "iwindo"_a, "N"_a, "k"_a,
          py::call_guard<py::gil_scoped_release>(),
          (std::string(R"(qvwndo(iwindo, N, k)

Weight w(k) of a data window of length N.

Args:
    )") + kWindows + R"(
       Another code gives the weight 0.
    N: window length (types 3..6 with N = 1: the weight 1).
    k: index 0..N-1 (otherwise the weight is 0).
Returns:
    float, the weight.
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvwndo(4, 9, 4)      # 1.0, the Hanning window's centre
)").c_str());

    static const std::string mask_doc = std::string(R"(qvmask(x, iwindo, *, inplace=False)

Multiplies a record by a data window of its own length: x(k) = x(k)*w(k).

Args:
    x: the record, converted to float32 (a new array is windowed unless inplace).
    )") + kWindows + R"(
    inplace: window x itself (a writable C-contiguous float32 array).
Returns:
    (x, tsv): the windowed record, and the sum of the squared weights.
Errors:
    qvdsp.Error code 1 for iwindo outside 1..6 (nothing changed).
Example:
    >>> xw, tsv = qvdsp.qvmask(numpy.ones(5), iwindo=3)      # [0, .5, 1, .5, 0], 1.5
)";
    m.def("qvmask", [](py::handle x, int iwindo, bool inplace) {
        return mask<float, float, qvmask>("qvmask", x, iwindo, inplace);
    }, "x"_a, "iwindo"_a, py::kw_only(), "inplace"_a = false, mask_doc.c_str());
    static const std::string dmas_doc =
        "qvdmas(x, iwindo, *, inplace=False)\n\nqvmask in double precision: float64 record and tsv.\n" +
        mask_doc.substr(mask_doc.find("\n\nMultiplies") + 1);
    m.def("qvdmas", [](py::handle x, int iwindo, bool inplace) {
        return mask<double, double, qvdmas>("qvdmas", x, iwindo, inplace);
    }, "x"_a, "iwindo"_a, py::kw_only(), "inplace"_a = false, dmas_doc.c_str());

    static const std::string powr_doc = std::string(R"(qvpowr(x, M, iwindo, ovrlap)

Averaged (Welch) power spectrum of a record: segments of 2M samples, each windowed,
successive segments jump = min(2M, max(1, trunc(2M*(1-ovrlap) + 0.5))) samples apart,
y(k) = sum |X_s(k)|^2 / (nseg*tsv), tsv the sum of the squared window weights.
Point k is at k/(2M) cycles per sample; nothing is folded.

Args:
    x: the record, converted to float32.
    M: half the segment length, a power of two >= 4.
    )") + kWindows + R"(
    ovrlap: overlap of successive segments, a fraction of the segment length.
Returns:
    (y, nseg): float32 array of M+1 values, and the number of segments averaged.
Errors:
    qvdsp.Error code 2 the record is shorter than 2M, 3 M not a power of two or
    below 4, 1 bad iwindo (the exception carries y all zero, nseg, and w holding
    the first segment unwindowed).
Example:
    >>> y, nseg = qvdsp.qvpowr(numpy.random.randn(4096), M=256, iwindo=4, ovrlap=0.5)
    >>> # y equals scipy.signal.welch(x, fs=1, window=hann(512, sym=True), nperseg=512,
    >>> #   noverlap=256, detrend=False, return_onesided=False)[1][:257]
)";
    m.def("qvpowr", [](py::handle x, int M, int iwindo, float ovrlap) {
        return power<float, float, qvpowr>("qvpowr", "x", x, M, iwindo, ovrlap);
    }, "x"_a, "M"_a, "iwindo"_a, "ovrlap"_a, powr_doc.c_str());
    m.def("qvpowi", [](py::handle ix, int M, int iwindo, float ovrlap) {
        return power<int, float, qvpowi>("qvpowi", "ix", ix, M, iwindo, ovrlap);
    }, "ix"_a, "M"_a, "iwindo"_a, "ovrlap"_a, R"(qvpowi(ix, M, iwindo, ovrlap)

qvpowr for a record of integers: ix is converted to int32 (integers outside the
int32 range, floats and complex values are refused), each sample then to float.

Args:
    ix: the record of integers.
    M, iwindo, ovrlap: as qvpowr.
Returns:
    (y, nseg): float32 array of M+1 values, and the number of segments.
Errors:
    as qvpowr.
Example:
    >>> y, nseg = qvdsp.qvpowi(numpy.arange(64) % 4, M=8, iwindo=1, ovrlap=0.0)
)");
    m.def("qvdpow", [](py::handle x, int M, int iwindo, float ovrlap) {
        return power<double, double, qvdpow>("qvdpow", "x", x, M, iwindo, ovrlap);
    }, "x"_a, "M"_a, "iwindo"_a, "ovrlap"_a, R"(qvdpow(x, M, iwindo, ovrlap)

qvpowr in double precision: x converted to float64, sums in double, the window
weights of qvwndo widened to double.

Args:
    x: the record, converted to float64.
    M, iwindo, ovrlap: as qvpowr.
Returns:
    (y, nseg): float64 array of M+1 values, and the number of segments.
Errors:
    as qvpowr.
Example:
    >>> y, nseg = qvdsp.qvdpow(numpy.random.randn(4096), M=256, iwindo=4, ovrlap=0.5)
)");

    m.def("qvcros", [](py::handle x, py::handle y, int M, int iwindo, float ovrlap) {
        return cross<float, cfloat, qvcros>("qvcros", x, y, M, iwindo, ovrlap);
    }, "x"_a, "y"_a, "M"_a, "iwindo"_a, "ovrlap"_a, (std::string(R"(qvcros(x, y, M, iwindo, ovrlap)

Averaged cross-power spectrum of two records, S(k) = sum conj(X_s(k))*Y_s(k) / (nseg*tsv),
with the segments of qvpowr.

Args:
    x, y: the records, converted to float32, of the same length.
    M: half the segment length, a power of two >= 4.
    )") + kWindows + R"(
    ovrlap: overlap of successive segments, a fraction of the segment length.
Returns:
    (S, nseg): complex64 array of M+1 values, and the number of segments.
Errors:
    qvdsp.Error code 1 bad iwindo, 2 the records are shorter than 2M, 3 M not a
    power of two or below 4.
Example:
    >>> S, nseg = qvdsp.qvcros(x, y, M=128, iwindo=4, ovrlap=0.5)
)").c_str());
    m.def("qvdcro", [](py::handle x, py::handle y, int M, int iwindo, float ovrlap) {
        return cross<double, cdouble, qvdcro>("qvdcro", x, y, M, iwindo, ovrlap);
    }, "x"_a, "y"_a, "M"_a, "iwindo"_a, "ovrlap"_a, R"(qvdcro(x, y, M, iwindo, ovrlap)

qvcros in double precision: float64 records, complex128 result.

Args:
    x, y: the records, converted to float64, of the same length.
    M, iwindo, ovrlap: as qvcros.
Returns:
    (S, nseg): complex128 array of M+1 values, and the number of segments.
Errors:
    as qvcros.
Example:
    >>> S, nseg = qvdsp.qvdcro(x, y, M=128, iwindo=4, ovrlap=0.5)
)");
}

}  // namespace qvpy
