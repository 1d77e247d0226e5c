// Bindings of correlation, convolution, interpolation, least squares, the Levinson and
// Durbin recursions and the adaptive filter.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "binding.hpp"

namespace qvpy {
namespace {

// qvcorr, qvdcor, qvconv work on arrays of N+1 = n+2 elements holding a record of n
// samples (n the transform length) and then its packed spectrum.
template <class T>
Vec<T> padded(const char* name, const char* arg, py::handle x, py::ssize_t n) {
    Vec<T> v = in_vec<T>(name, arg, x);
    need_len(name, arg, v.size(), n);
    int_size(name, arg, n + 2);
    Vec<T> w = zeros<T>(n + 2);
    std::copy(v.data(), v.data() + n, w.mutable_data());
    return w;
}

template <class T, void (*F)(T*, T*, int, int, int, int&)>
py::array correlate(const char* name, py::handle x, py::handle y, int M, int icross) {
    Vec<T> vx0 = in_vec<T>(name, "x", x);
    py::ssize_t n = vx0.size();
    Vec<T> bx = padded<T>(name, "x", vx0, n);
    bool self = y.is_none() || y.is(x);
    Vec<T> by = self ? bx : padded<T>(name, "y", y, n);
    int N = static_cast<int>(n) + 1;
    T* px = bx.mutable_data();
    T* pyv = by.mutable_data();
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        F(px, pyv, N, icross, M, ierror);
    }
    if (ierror != 0) raise_error(name, ierror);
    return shrink(std::move(bx), n);
}

constexpr const char* kCorrDoc = R"(%s(x, y=None, M=0, icross=0)

Circular correlation%s through the real FFT, unscaled:
r(m) = sum_{i=0}^{n-1} x(i)*y((i+m) mod n), m = 0..n-1. Positive lags are r[0..M], lag
-m is r[n-m]. Zero-pad the records so that the lags wanted are free of wrap-around.

Args:
    x: the record of n samples, n a power of two >= 4, converted to %s.
    y: the second record of n samples; None (or x itself) for the autocorrelation.
    M: the highest lag that must be free of wrap-around (only checked).
    icross: kept for the calling form; whether it is a cross-correlation follows
        from y.
Returns:
    r: %s array of the n lags.
Errors:
    qvdsp.Error code 1 n not a power of two >= 4, 2 M < 0 or M >= n, 3 lag M not free
    of wrap-around (M > n-1-(last nonzero of x)+(first nonzero of y)).
Example:
    >>> qvdsp.%s([1, 2, 0, 0], M=1)      # [5, 2, 0, 2]
)";

}  // namespace

void bind_estimation(py::module_& m) {
    using namespace pybind11::literals;
    static const std::string corr_doc = fmt(kCorrDoc, {"qvcorr", "", "float32", "float32", "qvcorr"});
    static const std::string dcor_doc =
        fmt(kCorrDoc, {"qvdcor", " in double precision", "float64", "float64", "qvdcor"});
    m.def("qvcorr", [](py::handle x, py::handle y, int M, int icross) {
        return correlate<float, qvcorr>("qvcorr", x, y, M, icross);
    }, "x"_a, "y"_a = py::none(), "M"_a = 0, "icross"_a = 0, corr_doc.c_str());
    m.def("qvdcor", [](py::handle x, py::handle y, int M, int icross) {
        return correlate<double, qvdcor>("qvdcor", x, y, M, icross);
    }, "x"_a, "y"_a = py::none(), "M"_a = 0, "icross"_a = 0, dcor_doc.c_str());

    m.def("qvconv", [](py::handle x, py::handle h, int M) {
        Vec<float> vx0 = in_vec<float>("qvconv", "x", x);
        py::ssize_t n = vx0.size();
        Vec<float> bx = padded<float>("qvconv", "x", vx0, n);
        bool self = h.is_none() || h.is(x);
        Vec<float> bh = self ? bx : padded<float>("qvconv", "h", h, n);
        int N = static_cast<int>(n) + 1;
        float* px = bx.mutable_data();
        float* ph = bh.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvconv(px, ph, N, M, ierror);
        }
        if (ierror != 0) raise_error("qvconv", ierror);
        return shrink(std::move(bx), n);
    }, "x"_a, "h"_a = py::none(), "M"_a = 0, R"(qvconv(x, h=None, M=0)

Circular convolution through the real FFT, unscaled:
c(m) = sum_{i=0}^{n-1} x(i)*h((m-i) mod n), m = 0..n-1; c[M..n-1] equal the linear
convolution when the records are zero-padded enough.

Args:
    x: the record of n samples, n a power of two >= 4, converted to float32.
    h: the second record of n samples; None (or x itself) for the self-convolution.
    M: the first output index that must be free of wrap-around (only checked).
Returns:
    c: float32 array of n values.
Errors:
    qvdsp.Error code 1 n not a power of two >= 4, 2 M < 0 or M >= n, 3 output M not
    free of wrap-around ((last nonzero of h)+(last nonzero of x) >= n+M).
Example:
    >>> qvdsp.qvconv([1, 1, 0, 0], [1, 2, 0, 0])      # [1, 3, 2, 0]
)");

    m.def("qvzint", [](py::handle x, float ratio) {
        Vec<float> v = in_vec<float>("qvzint", "x", x);
        need_min_len("qvzint", "x", v.size(), 1);
        int K = static_cast<int>(v.size()) - 1;
        // The interpolated record has Ntot = n/ratio samples, n the smallest power of two
        // above K (at least 2), and needs an array of Ntot+2. When ratio is not 2^-j the
        // routine refuses it, and the record's own array is passed.
        int e = 0;
        float mant = std::frexp(ratio, &e);
        py::ssize_t len = v.size();
        if (mant == 0.5f && e <= 0) {
            long long n = 2;
            while (n <= K) n *= 2;
            int j = 1 - e;
            // n >= 2, so beyond j = 30 the record exceeds INT_MAX (and n << j stays in range below).
            if (j > 30 || (n << j) + 2 > INT_MAX)
                value_error("qvzint: the interpolated record would have more than " + std::to_string(INT_MAX) +
                            " samples");
            len = std::max<py::ssize_t>(len, (n << j) + 2);
        }
        Vec<float> w = zeros<float>(len);
        std::copy(v.data(), v.data() + v.size(), w.mutable_data());
        int N = static_cast<int>(len) - 1;
        float* p = w.mutable_data();
        int Ni = 0, ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvzint(p, N, K, ratio, Ni, ierror);
        }
        if (ierror != 0) raise_error("qvzint", ierror);
        return py::make_tuple(shrink(std::move(w), len - 2), Ni);
    }, "x"_a, "ratio"_a, R"(qvzint(x, ratio)

Band-limited interpolation by 1/ratio = 2^j through a longer inverse transform. Output
sample i lies at input position i*ratio; output i*2^j reproduces input i.

Args:
    x: the record x(0..K), converted to float32, at least one sample.
    ratio: the output interval in input samples, exactly 2^-j with j >= 1.
Returns:
    (y, Ni): float32 array of the Ntot = n/ratio outputs (periodic with period Ntot,
    n the smallest power of two above K, at least 2), and Ni = round(K/ratio), the
    highest output index inside the input range.
Errors:
    qvdsp.Error code 1 ratio not 2^-j with j >= 1; ValueError when the output would
    have more than 2^31-1 samples.
Example:
    >>> y, Ni = qvdsp.qvzint([0, 1, 0, -1], 0.5)      # y[::2] == [0, 1, 0, -1]
)");

    m.def("qvlint", [](py::handle x, float ratio) {
        Vec<float> v = in_vec<float>("qvlint", "x", x);
        need_min_len("qvlint", "x", v.size(), 1);
        int K = static_cast<int>(v.size()) - 1;
        // Ni = trunc(K/ratio) outputs after the first; the array gets two to spare so that
        // the float quotient of the routine is covered. A ratio outside (0, 1) is refused
        // by the routine, which is then given the record's own array.
        py::ssize_t len = v.size();
        if (ratio > 0.0f && ratio < 1.0f) {
            double Ni = std::floor(static_cast<double>(K) / ratio);
            if (Ni + 3 > INT_MAX)
                value_error("qvlint: the interpolated record would have more than " + std::to_string(INT_MAX) +
                            " samples");
            len = std::max<py::ssize_t>(len, static_cast<py::ssize_t>(Ni) + 3);
        }
        Vec<float> w = zeros<float>(len);
        std::copy(v.data(), v.data() + v.size(), w.mutable_data());
        int N = static_cast<int>(len) - 1;
        float* p = w.mutable_data();
        int Ni = 0, ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvlint(p, N, K, ratio, Ni, ierror);
        }
        if (ierror == 2) raise_error("qvlint", ierror, {{"Ni", py::int_(Ni)}});
        if (ierror != 0) raise_error("qvlint", ierror);
        return py::make_tuple(shrink(std::move(w), static_cast<py::ssize_t>(Ni) + 1), Ni);
    }, "x"_a, "ratio"_a, R"(qvlint(x, ratio)

Linear interpolation at the output interval ratio (in input samples).

Args:
    x: the record x(0..K), converted to float32, at least one sample.
    ratio: 0 < ratio < 1.
Returns:
    (y, Ni): float32 array of the Ni+1 values at positions i*ratio, and
    Ni = trunc(K/ratio).
Errors:
    qvdsp.Error code 1 ratio not inside (0, 1); ValueError when the output would have
    more than 2^31-1 samples.
Example:
    >>> y, Ni = qvdsp.qvlint([0, 1, 2], 0.5)      # [0, .5, 1, 1.5, 2], 4
)");

    m.def("qvnorm", [](py::handle x, py::handle y, int L) {
        Vec<float> vx = in_vec<float>("qvnorm", "x", x);
        Vec<float> vy = in_vec<float>("qvnorm", "y", y);
        need_len("qvnorm", "y", vy.size(), vx.size());
        int N = static_cast<int>(vx.size());
        // A and c are written only when 1 <= L <= N.
        bool valid = N > 0 && L >= 1 && L <= N;
        if (valid && (static_cast<long long>(L) + 1) * (static_cast<long long>(L) + 1) > INT_MAX)
            value_error("qvnorm: the normal matrix of degree " + std::to_string(L) + " is too large");
        py::ssize_t n = valid ? L + 1 : 1;
        Mat<float> A = zeros_mat<float>(n, n);
        Vec<float> c = zeros<float>(n);
        const float* px = vx.data();
        const float* pyv = vy.data();
        float* pA = A.mutable_data();
        float* pc = c.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvnorm(px, pyv, N, L, pA, pc, ierror);
        }
        if (ierror != 0) raise_error("qvnorm", ierror);
        return py::make_tuple(std::move(A), std::move(c));
    }, "x"_a, "y"_a, "L"_a, R"(qvnorm(x, y, L)

Normal equations A*b = c of the least-squares polynomial of degree L through the
points (x(k), y(k)): A(i, j) = sum x(k)^(i+j), c(i) = sum y(k)*x(k)^i, float sums.

Args:
    x, y: the N points, float32, of the same length.
    L: degree, 1 <= L <= N.
Returns:
    (A, c): float32 (L+1, L+1) matrix and the L+1 right-hand sides (solve with qvsolv).
Errors:
    qvdsp.Error code 1 no points, 2 L <= 0 or L > N (the last failing check decides).
Example:
    >>> A, c = qvdsp.qvnorm([0, 1, 2], [1, 3, 5], 1)
    >>> qvdsp.qvsolv(A, c)      # [1, 2]: y = 1 + 2x
)");

    m.def("qvsolv", [](py::handle A, py::handle c) {
        Vec<float> vc = copy_vec<float>("qvsolv", "c", c);
        py::ssize_t n = vc.size();
        Mat<float> mA0 = in_mat<float>("qvsolv", "A", A);
        need_shape("qvsolv", "A", mA0, n, n);
        Mat<float> mA({n, n});
        std::copy(mA0.data(), mA0.data() + mA0.size(), mA.mutable_data());
        Vec<float> b = zeros<float>(n);
        int L = static_cast<int>(n) - 1;
        float* pA = mA.mutable_data();
        float* pc = vc.mutable_data();
        float* pb = b.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvsolv(pA, pc, L, pb, ierror);
        }
        if (ierror == 2) raise_error("qvsolv", ierror, {{"b", b}, {"A", mA}, {"c", vc}});
        if (ierror != 0) raise_error("qvsolv", ierror);
        return b;
    }, "A"_a, "c"_a, R"(qvsolv(A, c)

Solves A*b = c of order L+1 by Gaussian elimination without row exchanges.

Args:
    A: float32 (L+1, L+1) matrix, L >= 1 (copied; the caller's array is not changed).
    c: the L+1 right-hand sides, float32.
Returns:
    b: float32 array of L+1 values.
Errors:
    qvdsp.Error code 1 L <= 0, 2 a pivot below 1e-10 in magnitude (the exception
    carries b, all zero, and A and c partly reduced).
Example:
    >>> qvdsp.qvsolv([[2, 0], [0, 4]], [2, 2])      # [1, .5]
)");

    m.def("qvlevs", [](py::handle r, py::handle c) {
        Vec<float> vr = in_vec<float>("qvlevs", "r", r);
        Vec<float> vc = in_vec<float>("qvlevs", "c", c);
        need_min_len("qvlevs", "r", vr.size(), 1);
        need_len("qvlevs", "c", vc.size(), vr.size());
        int L = static_cast<int>(vr.size()) - 1;
        Vec<float> b = zeros<float>(vr.size()), a = zeros<float>(vr.size());
        const float* pr = vr.data();
        const float* pc = vc.data();
        float* pb = b.mutable_data();
        float* pa = a.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvlevs(pr, pc, L, pb, pa, ierror);
        }
        if (ierror == 3) warn_early_stop("qvlevs", ierror, {{"b", b}, {"a", a}});
        else if (ierror != 0) raise_error("qvlevs", ierror);
        return py::make_tuple(std::move(b), std::move(a));
    }, "r"_a, "c"_a, R"(qvlevs(r, c)

Levinson's recursion for the Toeplitz system R*b = c, R(i, j) = r(|i-j|).

Args:
    r: r(0..L), float32, at least one value.
    c: c(0..L), float32, as long as r.
Returns:
    (b, a): the solution b(0..L), and a(0..L), the order-L forward predictor of r
    (a[j] weights the sample j+1 back; a[L] = 0), float32.
Errors:
    qvdsp.Error code 2 |r(0)| < 1e-10. Code 3, the recursion stopped early (error
    power below 1e-5 or the explained power stopped growing), returns b with the last
    completed order, higher entries 0, and a, and warns qvdsp.EarlyStop (raised,
    carrying b and a, under warnings.simplefilter("error")).
Example:
    >>> b, a = qvdsp.qvlevs([2, 1], [3, 3])      # b = [1, 1]
)");

    m.def("qvdurb", [](py::handle r) {
        Vec<float> vr = in_vec<float>("qvdurb", "r", r);
        // Without r(0) the routine has nothing to read: the code of an order below 0.
        if (vr.size() == 0) raise_error("qvdurb", 1);
        int L = static_cast<int>(vr.size()) - 2;
        Vec<float> b = zeros<float>(vr.size() - 1);
        const float* pr = vr.data();
        float* pb = b.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvdurb(pr, L, pb, ierror);
        }
        if (ierror == 3) warn_early_stop("qvdurb", ierror, {{"b", b}});
        else if (ierror == 2) raise_error("qvdurb", ierror, {{"b", b}});
        else if (ierror != 0) raise_error("qvdurb", ierror);
        return b;
    }, "r"_a, R"(qvdurb(r)

Durbin's recursion for the one-step predictor x(k) ~ sum b(i)*x(k-1-i).

Args:
    r: the augmented autocorrelation r(0..L+1), float32, at least two values.
Returns:
    b: float32 array of the L+1 predictor coefficients.
Errors:
    qvdsp.Error code 1 fewer than two values in r, 2 |r(0)| < 1e-10 (the exception
    carries b, all zero). Code 3, the recursion stopped early, returns b with the last
    completed order and warns qvdsp.EarlyStop (raised, carrying b, under
    warnings.simplefilter("error")).
Example:
    >>> qvdsp.qvdurb([1, 0.5])      # [.5]
)");

    m.def("qvnlms", [](py::handle x, py::handle d, py::handle b, float mu, float sig, float alfa, py::handle px,
                       bool inplace) {
        Vec<float> v = inplace ? out_vec<float>("qvnlms", "x", x, -1) : copy_vec<float>("qvnlms", "x", x);
        Vec<float> vd = in_vec<float>("qvnlms", "d", d);
        need_len("qvnlms", "d", vd.size(), v.size());
        Vec<float> vb = copy_vec<float>("qvnlms", "b", b);
        Vec<float> sp = state_vec<float>("qvnlms", "px", px, vb.size());
        int N = static_cast<int>(v.size()), L = static_cast<int>(vb.size()) - 1;
        float* p = v.mutable_data();
        const float* pd = vd.data();
        float* pb = vb.mutable_data();
        float* pp = sp.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvnlms(p, N, pd, pb, L, mu, sig, alfa, pp, ierror);
        }
        if (ierror == 5)
            raise_error("qvnlms", ierror, {{"x", v}, {"b", vb}, {"sig", py::float_(sig)}, {"px", sp}});
        if (ierror != 0) raise_error("qvnlms", ierror);
        return py::make_tuple(std::move(v), std::move(vb), sig, std::move(sp));
    }, "x"_a, "d"_a, "b"_a, "mu"_a, "sig"_a, "alfa"_a, "px"_a = py::none(), py::kw_only(), "inplace"_a = false,
       R"(qvnlms(x, d, b, mu, sig, alfa, px=None, *, inplace=False)

Normalised-LMS adaptive FIR filter of L+1 weights. Per sample: px(0) = x(k);
y = sum b(i)*px(i); e = d(k) - y; sig = (1-alfa)*sig + alfa*px(0)^2;
b(i) += 2*mu/((L+1)*sig) * e * px(i); then px shifts.

Args:
    x: the input record, float32 (a new array receives the output unless inplace).
    d: the desired signal, as long as x, float32.
    b: the L+1 starting weights, float32 (copied).
    mu: adaptive gain, 0 < mu < 1.
    sig: input power estimate, > 0.
    alfa: forgetting factor, 0 <= alfa < 1.
    px: past inputs, newest first, L+1 values (None: zeros).
    inplace: put the output in x itself (a writable C-contiguous float32 array).
Returns:
    (y, b, sig, px): the output, the adapted weights, the power estimate and the past
    inputs; pass b, sig and px to the next call to continue the stream.
Errors:
    qvdsp.Error code 1 no weights, 2 mu not in (0, 1), 3 sig <= 0, 4 alfa not in
    [0, 1) (the last failing check decides), 5 an output exceeded 1e10 at sample k
    (the exception carries x, b, sig and px as the routine left them).
Example:
    >>> y, b, sig, px = qvdsp.qvnlms(x, d, numpy.zeros(8), mu=0.1, sig=1.0, alfa=0.05)
)");
}

}  // namespace qvpy
