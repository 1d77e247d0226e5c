// Bindings of filter analysis and IIR design: qvperm, qvgain, qvunwp, qviird, qvxfrm,
// qvbiln and the analog prototypes.
#include <qvdsp/qv.hpp>

#include "binding.hpp"

namespace qvpy {
namespace {

// Rows and columns of a section array, refused when its element count overflows an int.
void check_sections(const char* name, long long rows, long long cols) {
    if (rows > 0 && cols > 0 && rows * cols > INT_MAX)
        value_error(std::string(name) + ": section arrays of " + std::to_string(rows) + " x " +
                    std::to_string(cols) + " elements are more than the routine's sizes can count");
}

// qvxfrm and qvbiln: an analog section c, d of equal length Ls+1 to bk(0..Ls), ak(1..Ls).
template <class F>
py::tuple digital_section(const char* name, py::handle c, py::handle d, F call) {
    Vec<float> vc = copy_vec<float>(name, "c", c);
    Vec<float> vd = copy_vec<float>(name, "d", d);
    need_min_len(name, "c", vc.size(), 1);
    need_len(name, "d", vd.size(), vc.size());
    py::ssize_t n = vc.size();
    int Ls = static_cast<int>(n) - 1;
    check_sections(name, n, n);
    Vec<float> bk = zeros<float>(n), ak = zeros<float>(n - 1), w = zeros<float>(n * n);
    float* pc = vc.mutable_data();
    float* pd = vd.mutable_data();
    float* pb = bk.mutable_data();
    float* pa = ak.mutable_data();
    float* pw = w.mutable_data();
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        call(pc, pd, Ls, pb, pa, pw, ierror);
    }
    if (ierror == 2) raise_error(name, ierror, {{"bk", bk}, {"ak", ak}});
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(bk), std::move(ak));
}

template <class F>
py::tuple prototype(const char* name, int L, F call) {
    int_size(name, "c, d (L+1 coefficients)", static_cast<py::ssize_t>(L) + 1);
    Vec<float> c = zeros<float>(static_cast<py::ssize_t>(L) + 1), d = zeros<float>(static_cast<py::ssize_t>(L) + 1);
    float* pc = c.mutable_data();
    float* pd = d.mutable_data();
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        call(pc, pd, ierror);
    }
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(c), std::move(d));
}

constexpr const char* kProtoTail = R"(
    L: highest index of c and d (at least the section order: 2, or 1 for the real pole).
Returns:
    (c, d): float32 arrays of L+1 coefficients in ascending powers of s; the
    prototype's passband edge is at 1 rad/s. Section 1 has the highest Q.
Errors:
    qvdsp.Error code 1 L below the section order, 2 k below 1 or above (n+1)/2)";

}  // namespace

void bind_design(py::module_& m) {
    using namespace pybind11::literals;
    m.def("qvperm", [](int n, int k) { return qvperm(n, k); }, "n"_a, "k"_a,
          py::call_guard<py::gil_scoped_release>(), R"(qvperm(n, k)

Falling factorial n!/(n-k)! = n*(n-1)*...*(n-k+1), a product of floats from n down.

Args:
    n, k: integers; 1 when k = 0, 0 when n < 0, k < 0 or k > n.
Returns:
    float.
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvperm(5, 2)      # 20.0
)");

    m.def("qvgain", [](py::handle b, py::handle a, py::handle f) -> py::object {
        Vec<float> vb = in_vec<float>("qvgain", "b", b);
        Vec<float> va = in_vec<float>("qvgain", "a", a);
        need_min_len("qvgain", "b", vb.size(), 1);
        int nb = static_cast<int>(vb.size()) - 1, na = static_cast<int>(va.size());
        const float* pb = vb.data();
        const float* pa = va.data();
        py::array fa = as_numeric("qvgain", "f", f, Elem<float>::kinds, Elem<float>::name);
        if (fa.ndim() == 0) {
            float ff = fa.attr("item")().cast<float>();
            cfloat r;
            {
                py::gil_scoped_release nogil;
                r = qvgain(pb, pa, nb, na, ff);
            }
            return py::cast(r);
        }
        Vec<float> vf = in_vec<float>("qvgain", "f", fa);
        Vec<cfloat> H(vf.size());
        const float* pf = vf.data();
        cfloat* pH = H.mutable_data();
        py::ssize_t n = vf.size();
        {
            py::gil_scoped_release nogil;
            for (py::ssize_t i = 0; i < n; ++i) pH[i] = qvgain(pb, pa, nb, na, pf[i]);
        }
        return H;
    }, "b"_a, "a"_a, "f"_a, R"(qvgain(b, a, f)

Frequency response of the direct-form filter
H(z) = (b(0) + b(1) z^-1 + ... + b(nb) z^-nb) / (1 + a(1) z^-1 + ... + a(na) z^-na)
at z = exp(j*2*pi*f).

Args:
    b: numerator b(0..nb), converted to float32, at least one value.
    a: denominator a(1..na) without the leading 1 (may be empty), float32.
    f: normalised frequency, cycles per sample: a number, or a 1-D array of them.
Returns:
    complex B/A (the real value 1e10 where |A| < 1e-10); a complex64 array for an
    array f.
Errors:
    TypeError/ValueError for bad arrays (an empty b); none for values.
Example:
    >>> qvdsp.qvgain([0.5, 0.5], [], 0.0)      # (1+0j)
)");

    m.def("qvunwp", [](py::handle p, int iunit, bool inplace) {
        Vec<float> v = inplace ? out_vec<float>("qvunwp", "p", p, -1) : copy_vec<float>("qvunwp", "p", p);
        int N = static_cast<int>(v.size()) - 1;
        float* q = v.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvunwp(q, N, iunit);
        }
        return v;
    }, "p"_a, "iunit"_a, py::kw_only(), "inplace"_a = false, R"(qvunwp(p, iunit, *, inplace=False)

Unwraps a phase sequence: wherever the jump between successive input values
exceeds half a period (strictly), one whole period is removed from that sample and
every later one; p[0] never changes.

Args:
    p: the phase samples, converted to float32.
    iunit: 1 radians (half period pi); any other value degrees (180).
    inplace: unwrap p itself (a writable C-contiguous float32 array).
Returns:
    the unwrapped phase (a new array, or p).
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvunwp([170, -170, -150], iunit=2)      # [170, 190, 210]
)");

    m.def("qviird", [](int ifilt, int iband, int Ns, int Ls, float f1, float f2, float f3, float f4, float dB) {
        check_sections("qviird", static_cast<long long>(Ls) + 1, Ns);
        py::ssize_t rows = std::max(Ls, 0), cols = std::max(Ns, 0);
        Mat<float> b = zeros_mat<float>(rows + (Ls >= 0 ? 1 : 0), cols), a = zeros_mat<float>(rows, cols);
        float* pb = b.mutable_data();
        float* pa = a.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qviird(ifilt, iband, Ns, Ls, f1, f2, f3, f4, dB, pb, pa, ierror);
        }
        if (ierror != 0) raise_error("qviird", ierror, {{"b", b}, {"a", a}});
        return py::make_tuple(std::move(b), std::move(a));
    }, "ifilt"_a, "iband"_a, "Ns"_a, "Ls"_a, "f1"_a, "f2"_a, "f3"_a, "f4"_a, "dB"_a, R"(qviird(ifilt, iband, Ns, Ls, f1, f2, f3, f4, dB)

IIR digital filter of Ns sections (order 2*Ns) from an analog prototype, by band
transformation and the bilinear transform. The filter is the product of the
sections H_k(z) = (b[0,k] + ... + b[Ls,k] z^-Ls) / (1 + a[0,k] z^-1 + ... + a[Ls-1,k] z^-Ls).

Args:
    ifilt: 1 Chebyshev type I, 2 Chebyshev type II, 3 Butterworth.
    iband: 1 lowpass, 2 highpass, 3 bandpass, 4 bandstop.
    Ns: number of sections, >= 1.
    Ls: highest row of b and a: >= 2 (lowpass, highpass), >= 4 (bandpass, bandstop).
    f1..f4: band edges, cycles per sample, inside (0, 0.5) and increasing:
        Chebyshev lowpass f1 pass, f2 stop; highpass f1 stop, f2 pass; bandpass f1, f4
        stop, f2, f3 pass; bandstop f1, f4 pass, f2, f3 stop. Butterworth uses only the
        -3.01 dB passband edges: f1 lowpass, f2 highpass, f2, f3 bandpass, f1, f4
        bandstop (the unused edges are not examined).
    dB: stopband attenuation in dB, > 3 (Chebyshev only).
Returns:
    (b, a): float32 arrays of shape (Ls+1, Ns) and (Ls, Ns), column k the section
    k+1; a[i-1, k] is the C++ a(i, k+1) (Fortran-ordered, as the C++ routines store them).
Errors:
    qvdsp.Error code 6 Ns < 1 or ifilt/iband out of range, 7 edges or dB out of range,
    10*ifilt + e a prototype's error e (13, 23, 24), 3 Ls below the section order,
    1, 2 from the bilinear transform; the exception carries b and a (earlier sections
    complete).
Example:
    >>> b, a = qvdsp.qviird(3, 1, Ns=2, Ls=2, f1=0.1, f2=0.2, f3=0.3, f4=0.4, dB=40)
)");

    m.def("qvxfrm", [](py::handle c, py::handle d, int iband, float fa, float fb) {
        return digital_section("qvxfrm", c, d, [&](float* pc, float* pd, int Ls, float* pb, float* pa, float* pw,
                                                   int& ierror) { qvxfrm(pc, pd, Ls, iband, fa, fb, pb, pa, pw, ierror); });
    }, "c"_a, "d"_a, "iband"_a, "fa"_a, "fb"_a, R"(qvxfrm(c, d, iband, fa, fb)

One analog section c(s)/d(s) to one digital section: band transformation with the
edges prewarped by tan(pi*f), then the bilinear transform (qvbiln).

Args:
    c, d: the analog section's coefficients in ascending powers of s, float32, of the
        same length Ls+1 (the digital section has the same number of rows; copies are
        worked on, the caller's arrays are not changed).
    iband: 1 lowpass, 2 highpass, 3 bandpass, 4 bandstop.
    fa, fb: passband edges, cycles per sample; fb used for bandpass and bandstop.
Returns:
    (bk, ak): float32 arrays bk(0..Ls) and ak(1..Ls).
Errors:
    qvdsp.Error code 4 iband not 1..4, 5 fa not in (0, 0.5] or fa >= fb or fb > 0.5,
    1 all coefficients zero, 3 Ls below the digital order, 2 as qvbiln (the exception
    carries bk and ak with the unnormalised sums).
Example:
    >>> bk, ak = qvdsp.qvxfrm([1, 0, 0], [1, 1.414, 1], iband=1, fa=0.1, fb=0.2)
)");

    m.def("qvbiln", [](py::handle c, py::handle d) {
        return digital_section("qvbiln", c, d, [](float* pc, float* pd, int Ls, float* pb, float* pa, float* pw,
                                                  int& ierror) { qvbiln(pc, pd, Ls, pb, pa, pw, ierror); });
    }, "c"_a, "d"_a, R"(qvbiln(c, d)

Bilinear transform s = (1 - z^-1)/(1 + z^-1) of the analog section c(s)/d(s),
normalised so that the denominator starts with 1.

Args:
    c, d: coefficients in ascending powers of s, float32, of the same length Ls+1.
Returns:
    (bk, ak): float32 arrays bk(0..Ls) and ak(1..Ls); rows above the order are 0.
Errors:
    qvdsp.Error code 1 all coefficients zero, 2 the transformed denominator's
    constant term is zero or a sum overflowed (the exception carries bk and ak
    holding the unnormalised sums).
Example:
    >>> bk, ak = qvdsp.qvbiln([1, 0], [1, 1])      # bk = [.5, .5], ak = [0]
)");

    static const std::string butt_doc = std::string(R"(qvbutt(n, k, L)

Section k of the Butterworth analog lowpass prototype of order n: one conjugate
pole pair, or for odd n and k = (n+1)/2 the real pole; gain 1 at s = 0.

Args:
    n: prototype order.
    k: section 1..(n+1)/2.)") + kProtoTail + R"(.
Example:
    >>> c, d = qvdsp.qvbutt(2, 1, 2)      # c = [1, 0, 0], d = [1, 1.414, 1]
)";
    m.def("qvbutt", [](int n, int k, int L) {
        return prototype("qvbutt", L, [&](float* c, float* d, int& e) { qvbutt(n, k, L, c, d, e); });
    }, "n"_a, "k"_a, "L"_a, butt_doc.c_str());

    static const std::string chb1_doc = std::string(R"(qvchb1(n, k, L, eps)

Section k of the Chebyshev type I analog lowpass prototype of order n: passband
ripple between 1/sqrt(1 + eps^2) and 1 up to 1 rad/s. Gain 1 at s = 0, except the
first section of an even order, which carries 1/sqrt(1 + eps^2).

Args:
    n: prototype order.
    k: section 1..(n+1)/2.
    eps: ripple parameter, > 0.)") + kProtoTail + R"(, 3 eps not above 0 or so small that the
    poles overflow.
Example:
    >>> c, d = qvdsp.qvchb1(4, 1, 2, eps=0.5)
)";
    m.def("qvchb1", [](int n, int k, int L, float eps) {
        return prototype("qvchb1", L, [&](float* c, float* d, int& e) { qvchb1(n, k, L, eps, c, d, e); });
    }, "n"_a, "k"_a, "L"_a, "eps"_a, chb1_doc.c_str());

    static const std::string chb2_doc = std::string(R"(qvchb2(n, k, L, ws, A)

Section k of the Chebyshev type II analog lowpass prototype of order n: gain 1 at
s = 0 and at most 1/A at every frequency from ws up.

Args:
    n: prototype order.
    k: section 1..(n+1)/2.
    ws: stopband edge, rad/s, > 1.
    A: stopband amplitude ratio, >= 1.)") + kProtoTail + R"(, 3 ws not above 1 or so large that the
    section overflows, 4 A below 1 or A^2 overflows.
Example:
    >>> c, d = qvdsp.qvchb2(4, 1, 2, ws=2.0, A=100.0)
)";
    m.def("qvchb2", [](int n, int k, int L, float ws, float A) {
        return prototype("qvchb2", L, [&](float* c, float* d, int& e) { qvchb2(n, k, L, ws, A, c, d, e); });
    }, "n"_a, "k"_a, "L"_a, "ws"_a, "A"_a, chb2_doc.c_str());

    m.def("qvbesl", [](int n, float tau, int L) {
        return prototype("qvbesl", L, [&](float* c, float* d, int& e) { qvbesl(n, tau, L, c, d, e); });
    }, "n"_a, "tau"_a, "L"_a, R"(qvbesl(n, tau, L)

The whole Bessel analog prototype of order n, H(s) = theta_n(0)/theta_n(tau*s):
gain 1 and group delay tau at s = 0.

Args:
    n: order, 1..L and at most 28.
    tau: delay scale, seconds, > 0.
    L: highest index of c and d.
Returns:
    (c, d): float32 arrays of L+1 coefficients in ascending powers of s.
Errors:
    qvdsp.Error code 1 n out of range, 2 tau not above 0 or so large that a
    coefficient overflows.
Example:
    >>> c, d = qvdsp.qvbesl(2, 1.0, 2)      # d = [3, 3, 1], c = [3, 0, 0]
)");
}

}  // namespace qvpy
