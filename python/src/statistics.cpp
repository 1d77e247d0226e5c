// Bindings of the record statistics, curve fits, orthogonal-polynomial fits, special
// functions and decimation.
#include <qvdsp/qv.hpp>

#include <pybind11/stl.h>

#include "binding.hpp"

namespace qvpy {
namespace {

template <class T, class R, R (*F)(const T*, int)>
R reduce(const char* name, py::handle x) {
    Vec<T> v = in_vec<T>(name, "x", x);
    const T* p = v.data();
    int N = static_cast<int>(v.size());
    R r;
    {
        py::gil_scoped_release nogil;
        r = F(p, N);
    }
    return r;
}

template <class T, void (*F)(const T*, int, T&, int&, T&, int&)>
py::tuple limits(const char* name, py::handle x) {
    Vec<T> v = in_vec<T>(name, "x", x);
    const T* p = v.data();
    int N = static_cast<int>(v.size());
    T xmin{}, xmax{};
    int i1 = 0, i2 = 0;
    {
        py::gil_scoped_release nogil;
        F(p, N, xmin, i1, xmax, i2);
    }
    return py::make_tuple(xmin, i1, xmax, i2);
}

// A square (L+1, L+1) table, refused when its size overflows an int.
Mat<float> table(const char* name, int L) {
    if (L >= 0 && (static_cast<long long>(L) + 1) * (static_cast<long long>(L) + 1) > INT_MAX)
        value_error(std::string(name) + ": a table of degree " + std::to_string(L) + " is too large");
    return zeros_mat<float>(static_cast<py::ssize_t>(L) + 1, static_cast<py::ssize_t>(L) + 1);
}

// The two-record curve fits: x and y of equal length; y (and for qvpwrf x) replaced in
// a copy by the linearised values. p1 and p2 name the two results, 0 on every failure.
template <class F>
py::tuple fit(const char* name, py::handle x, py::handle y, bool x_written, const char* n1, const char* n2, F call) {
    Vec<float> vx = x_written ? copy_vec<float>(name, "x", x) : in_vec<float>(name, "x", x);
    Vec<float> vy = copy_vec<float>(name, "y", y);
    need_len(name, "y", vy.size(), vx.size());
    int N = static_cast<int>(vx.size());
    float* px = const_cast<float*>(vx.data());
    float* pyv = vy.mutable_data();
    float p1 = 0, p2 = 0;
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        call(px, pyv, N, p1, p2, ierror);
    }
    if (ierror != 0) raise_error(name, ierror, {{"x", vx}, {"y", vy}, {n1, py::float_(p1)}, {n2, py::float_(p2)}});
    return py::make_tuple(p1, p2);
}

constexpr const char* kMeanDoc = R"(%s(x)

Arithmetic mean of a record of %s, summed in double and returned as %s.

Args:
    x: the samples, converted to %s (empty: 0).
Returns:
    %s, the mean.
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.%s([1, 2, 3, 4])      # 2.5
)";

constexpr const char* kVarDoc = R"(%s(x)

Unbiased variance of a record of %s, divisor N-1:
max(0, (sum x(k)^2 - N*m^2) / (N-1)), m the mean, squares summed in %s.

Args:
    x: the samples, converted to %s (fewer than two: 0).
Returns:
    %s, the variance (never negative; NaN for a NaN sample).
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.%s([1, 2, 3, 4])      # 1.6667
)";

}  // namespace

void bind_statistics(py::module_& m) {
    using namespace pybind11::literals;
    static const std::string mean_doc = fmt(kMeanDoc, {"qvmean", "floats", "float", "float32", "float", "qvmean"});
    static const std::string dmea_doc =
        fmt(kMeanDoc, {"qvdmea", "doubles", "double", "float64", "float", "qvdmea"});
    static const std::string imea_doc =
        fmt(kMeanDoc, {"qvimea", "integers", "float", "int32 (floats refused)", "float", "qvimea"});
    m.def("qvmean", [](py::handle x) { return reduce<float, float, qvmean>("qvmean", x); }, "x"_a, mean_doc.c_str());
    m.def("qvdmea", [](py::handle x) { return reduce<double, double, qvdmea>("qvdmea", x); }, "x"_a, dmea_doc.c_str());
    m.def("qvimea", [](py::handle x) { return reduce<int, float, qvimea>("qvimea", x); }, "x"_a, imea_doc.c_str());
    static const std::string vari_doc = fmt(kVarDoc, {"qvvari", "floats", "double", "float32", "float", "qvvari"});
    static const std::string dvar_doc =
        fmt(kVarDoc, {"qvdvar", "doubles", "double", "float64", "float", "qvdvar"});
    static const std::string ivar_doc =
        fmt(kVarDoc, {"qvivar", "integers", "64-bit integers", "int32 (floats refused)", "float", "qvivar"});
    m.def("qvvari", [](py::handle x) { return reduce<float, float, qvvari>("qvvari", x); }, "x"_a, vari_doc.c_str());
    m.def("qvdvar", [](py::handle x) { return reduce<double, double, qvdvar>("qvdvar", x); }, "x"_a, dvar_doc.c_str());
    m.def("qvivar", [](py::handle x) { return reduce<int, float, qvivar>("qvivar", x); }, "x"_a, ivar_doc.c_str());

    m.def("qvlmts", [](py::handle x) { return limits<float, qvlmts>("qvlmts", x); }, "x"_a, R"(qvlmts(x)

Smallest and largest sample and their indices; ties keep the lowest index.

Args:
    x: the samples, converted to float32 (empty: zeros and indices 0).
Returns:
    (xmin, i1, xmax, i2).
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvlmts([3, -1, 4, -1])      # (-1.0, 1, 4.0, 2)
)");
    m.def("qvilmt", [](py::handle x) { return limits<int, qvilmt>("qvilmt", x); }, "x"_a, R"(qvilmt(x)

qvlmts for integer samples.

Args:
    x: the samples, converted to int32 (floats refused; empty: zeros and indices 0).
Returns:
    (xmin, i1, xmax, i2), all int.
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvilmt([3, -1, 4])      # (-1, 1, 4, 2)
)");

    m.def("qvrftm", [](int isign, py::handle x) {
        Vec<float> v = in_vec<float>("qvrftm", "x", x);
        const float* p = v.data();
        int N = static_cast<int>(v.size());
        float t0 = 0, t10 = 0, t90 = 0, t100 = 0;
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvrftm(isign, p, N, t0, t10, t90, t100, ierror);
        }
        if (ierror != 0) raise_error("qvrftm", ierror);
        return py::make_tuple(t0, t10, t90, t100);
    }, "isign"_a, "x"_a, R"(qvrftm(isign, x)

Timing of the edge that leads into the record's first maximum: the rise before it
(isign = +1) or the fall after it (isign = -1). The foot is the end of the monotone
run into the peak; the 10 % and 90 % levels are located by linear interpolation.

Args:
    isign: +1 rise, -1 fall.
    x: the samples, converted to float32.
Returns:
    (t0, t10, t90, t100): the foot, the 10 % and 90 % positions and the peak, in
    samples from x[0].
Errors:
    qvdsp.Error code 1 empty record, 2 isign not +1 or -1 (wins over 1), 3 no edge.
Example:
    >>> qvdsp.qvrftm(1, [0, 0, 5, 10, 10])      # (1.0, 1.2, 2.8, 3.0)
)");

    m.def("qvrand", [](int iseed) {
        float r = qvrand(iseed);
        return std::make_pair(r, iseed);
    }, "iseed"_a, py::call_guard<py::gil_scoped_release>(), R"(qvrand(iseed)

Uniform pseudo-random number; the caller owns the seed.

Args:
    iseed: the state, an int (0..1048575 keeps it in range).
Returns:
    (value, iseed): (iseed+1)/1048577 for the new state, and the new state
    ((2045*iseed + 1) wrapped modulo 2^32, minus 1048576*trunc(that/1048576)).
Errors:
    none for values (no error code).
Example:
    >>> r, seed = qvdsp.qvrand(12345)
)");

    m.def("qvgram", [](int N, int L) {
        Mat<float> A = table("qvgram", L);
        float* p = A.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvgram(N, L, p);
        }
        return A;
    }, "N"_a, "L"_a, R"(qvgram(N, L)

Gram polynomials on k = 0..N-1 normalised to G_i(0) = 1:
G_i(k) = sum_j A(i, j) * k^(j), k^(j) the falling factorial (qvperm).

Args:
    N: number of points.
    L: highest degree (L < 0: an empty table).
Returns:
    A: float32 (L+1, L+1), row i the degree i; 0 above the diagonal.
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvgram(3, 1)      # [[1, 0], [1, -1]]
)");

    m.def("qvorth", [](py::handle x, int L) {
        Vec<float> v = in_vec<float>("qvorth", "x", x);
        int N = static_cast<int>(v.size());
        bool valid = N > 0 && L > 0 && N > L;  // otherwise nothing is written
        Mat<float> A = table("qvorth", valid ? L : 0);
        Vec<float> c = zeros<float>(valid ? static_cast<py::ssize_t>(L) + 1 : 1);
        const float* p = v.data();
        float* pc = c.mutable_data();
        float* pA = A.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvorth(p, N, L, pc, pA, ierror);
        }
        if (ierror == 4) raise_error("qvorth", ierror, {{"c", c}, {"A", A}});
        if (ierror != 0) raise_error("qvorth", ierror);
        return py::make_tuple(std::move(c), std::move(A));
    }, "x"_a, "L"_a, R"(qvorth(x, L)

Least-squares coefficients of a uniformly sampled record in the Gram polynomials of
degree 0..L: c(i) = sum_k x(k) G_i(k) / sum_k G_i(k)^2, float sums.

Args:
    x: the N samples, converted to float32.
    L: highest degree, 1 <= L < N.
Returns:
    (c, A): float32 array of L+1 coefficients, and the qvgram table (L+1, L+1).
Errors:
    qvdsp.Error code 1 N or L not above 0, 2 N < L or N = L (checked after 1, wins),
    4 a table entry not a normal float (the degree too high for N points in 32 bits)
    or a coefficient overflowed (the exception carries A and c, c partly written).
Example:
    >>> c, A = qvdsp.qvorth([1, 2, 3, 4], 1)      # c = [2.5, -1.5]: x = 2.5 - 1.5*(1 - 2k/3)
)");

    m.def("qvstir", [](int L) {
        Mat<float> A = table("qvstir", L);
        float* p = A.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvstir(L, p);
        }
        return A;
    }, "L"_a, R"(qvstir(L)

Signed Stirling numbers of the first kind: k^(i) = sum_j A(i, j) k^j.

Args:
    L: highest degree (L < 0: an empty table).
Returns:
    A: float32 (L+1, L+1), 0 above the diagonal.
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvstir(2)      # [[1, 0, 0], [0, 1, 0], [0, -1, 1]]
)");

    m.def("qvpoly", [](float T, py::handle x, int L) {
        Vec<float> v = in_vec<float>("qvpoly", "x", x);
        int N = static_cast<int>(v.size());
        bool valid = N > 0 && L > 0 && N > L;  // qvorth's checks: otherwise nothing is written
        py::ssize_t n = valid ? static_cast<py::ssize_t>(L) + 1 : 1;
        Mat<float> A = table("qvpoly", valid ? L : 0);
        Vec<float> b = zeros<float>(n), c = zeros<float>(n);
        const float* p = v.data();
        float* pb = b.mutable_data();
        float* pc = c.mutable_data();
        float* pA = A.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvpoly(T, p, N, L, pb, pc, pA, ierror);
        }
        if (ierror == 3 && valid) raise_error("qvpoly", ierror, {{"c", c}, {"A", A}});
        if (ierror == 4) raise_error("qvpoly", ierror, {{"b", b}, {"c", c}, {"A", A}});
        if (ierror != 0) raise_error("qvpoly", ierror);
        return py::make_tuple(std::move(b), std::move(c));
    }, "T"_a, "x"_a, "L"_a, R"(qvpoly(T, x, L)

Least-squares polynomial x(k) ~ b(0) + b(1) t + ... + b(L) t^L, t = k*T, through
the Gram polynomials.

Args:
    T: sample spacing, > 0.
    x: the N samples, converted to float32.
    L: degree, 1 <= L < N.
Returns:
    (b, c): float32 arrays of the L+1 power-series coefficients and the L+1
    Gram-basis coefficients.
Errors:
    qvdsp.Error code 1, 2, 4 as qvorth, 3 T <= 0 (wins; the exception carries c and A
    when qvorth's checks passed), 4 also a power-series coefficient not finite (the
    exception carries b, c and A).
Example:
    >>> b, c = qvdsp.qvpoly(1.0, [1, 3, 5, 7], 1)      # b = [1, 2]
)");

    m.def("qvline", [](py::handle x, py::handle y) {
        Vec<float> vx = in_vec<float>("qvline", "x", x);
        Vec<float> vy = in_vec<float>("qvline", "y", y);
        need_len("qvline", "y", vy.size(), vx.size());
        const float* px = vx.data();
        const float* pyv = vy.data();
        int N = static_cast<int>(vx.size());
        float slope = 0, icept = 0;
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvline(px, pyv, N, slope, icept, ierror);
        }
        if (ierror != 0) raise_error("qvline", ierror, {{"slope", py::float_(slope)}, {"icept", py::float_(icept)}});
        return py::make_tuple(slope, icept);
    }, "x"_a, "y"_a, R"(qvline(x, y)

Least-squares straight line y ~ icept + slope*x through N points, float sums.

Args:
    x, y: the points, float32, of the same length.
Returns:
    (slope, icept).
Errors:
    qvdsp.Error code 1 no points, 2 points too close in x (N*Sxx - Sx^2 < 1e-10, or
    not resolved in 32 bits) or a line that is not finite; the exception carries
    slope = icept = 0.
Example:
    >>> qvdsp.qvline([0, 1, 2], [1, 3, 5])      # (2.0, 1.0)
)");

    m.def("qvexpf", [](py::handle x, py::handle y) {
        return fit("qvexpf", x, y, false, "base", "scale", [](float* px, float* pyv, int N, float& a, float& b, int& e) {
            qvexpf(px, pyv, N, a, b, e);
        });
    }, "x"_a, "y"_a, R"(qvexpf(x, y)

Least-squares exponential y ~ scale*base^x (base: ratio per unit x, scale: value at
x = 0), by a line through (x, log10 y).

Args:
    x, y: the points, float32, of the same length, y > 0 (y is copied).
Returns:
    (base, scale).
Errors:
    qvdsp.Error code 1 no points, 3 a y value not above 0, 2 from the line fit; the
    exception carries x and y (y as far as it was replaced by log10 y), and
    base = scale = 0.
Example:
    >>> qvdsp.qvexpf([0, 1, 2], [1, 2, 4])      # (2.0, 1.0)
)");

    m.def("qvpwrf", [](py::handle x, py::handle y) {
        return fit("qvpwrf", x, y, true, "scale", "power", [](float* px, float* pyv, int N, float& a, float& b, int& e) {
            qvpwrf(px, pyv, N, a, b, e);
        });
    }, "x"_a, "y"_a, R"(qvpwrf(x, y)

Least-squares power law y ~ scale*x^power, by a line through (log10 x, log10 y).

Args:
    x, y: the points, float32, of the same length, both > 0 (copied).
Returns:
    (scale, power).
Errors:
    qvdsp.Error code 1 no points, 3 an x or y value not above 0, 2 from the line
    fit; the exception carries x and y as far as they were replaced, and
    scale = power = 0.
Example:
    >>> qvdsp.qvpwrf([1, 2, 4], [3, 12, 48])      # (3.0, 2.0)
)");

    m.def("qvxexp", [](py::handle x, py::handle y) {
        return fit("qvxexp", x, y, false, "rate", "scale", [](float* px, float* pyv, int N, float& a, float& b, int& e) {
            qvxexp(px, pyv, N, a, b, e);
        });
    }, "x"_a, "y"_a, R"(qvxexp(x, y)

Least-squares fit y ~ scale*x*e^(rate*x), by a line through (x, ln y - ln x).

Args:
    x, y: the points, float32, of the same length, both > 0 (y is copied).
Returns:
    (rate, scale).
Errors:
    qvdsp.Error code 1 no points, 3 an x or y value not above 0, 2 from the line
    fit; the exception carries x and y (y as far as it was replaced), and
    rate = scale = 0.
Example:
    >>> x = numpy.array([1, 2, 3]); qvdsp.qvxexp(x, 2 * x * numpy.exp(-0.5 * x))   # (-0.5, 2.0)
)");

    m.def("qverf", [](float x) { return qverf(x); }, "x"_a, py::call_guard<py::gil_scoped_release>(), R"(qverf(x)

Error function by its Maclaurin series in double, the argument clamped to [-4, 4]:
within 1 float ulp for |x| >= 0.25, up to 1.2e-6 relative below.

Args:
    x: a number.
Returns:
    float, erf(x) (NaN for NaN).
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qverf(1.0)      # 0.8427008
)");

    m.def("qvwlsh", [](int m_, int i, int j) { return qvwlsh(m_, i, j); }, "m"_a, "i"_a, "j"_a,
          py::call_guard<py::gil_scoped_release>(), R"(qvwlsh(m, i, j)

Sequency-ordered Walsh function wal(i, j) on 2^m points.

Args:
    m: 1..31.
    i: the function (its number of sign changes), 0..2^m-1.
    j: the point, 0..2^m-1.
Returns:
    float, +1 or -1 (0 for arguments out of range).
Errors:
    none for values (no error code).
Example:
    >>> [qvdsp.qvwlsh(2, 1, j) for j in range(4)]      # [1, 1, -1, -1]
)");

    m.def("qvdecm", [](py::handle x, float ratio) {
        Vec<float> v = copy_vec<float>("qvdecm", "x", x);
        need_min_len("qvdecm", "x", v.size(), 1);
        int N = static_cast<int>(v.size()) - 1;
        float* p = v.mutable_data();
        int Ni = 0, ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvdecm(p, N, ratio, Ni, ierror);
        }
        if (ierror != 0) raise_error("qvdecm", ierror);
        return py::make_tuple(shrink(std::move(v), static_cast<py::ssize_t>(Ni) + 1), Ni);
    }, "x"_a, "ratio"_a, R"(qvdecm(x, ratio)

Resamples a record at ratio (>= 1) input samples per output sample by linear
interpolation; output k lies at input position k*ratio.

Args:
    x: the record x(0..N), converted to float32, at least one sample (copied).
    ratio: input samples per output sample, 1 <= ratio <= N.
Returns:
    (y, Ni): float32 array of the Ni+1 outputs, and Ni = trunc(N/ratio).
Errors:
    qvdsp.Error code 1 ratio below 1 (or NaN), or N below ratio.
Example:
    >>> qvdsp.qvdecm([0, 1, 2, 3, 4], 2.0)      # ([0, 2, 4], 2)
)");
}

}  // namespace qvpy
