// Bindings of FIR design and filtering: qvfird, qvfirl, qvhilb, the direct-form,
// cascade, parallel and lattice filters, qvresp and qvlatc.
#include <qvdsp/qv.hpp>

#include "binding.hpp"

namespace qvpy {
namespace {

// The record a filter works on: x itself (inplace) or a new copy of it.
Vec<float> record(const char* name, py::handle x, bool inplace) {
    return inplace ? out_vec<float>(name, "x", x, -1) : copy_vec<float>(name, "x", x);
}

// The section arrays b (Ls+1, Ns) and a (Ls, Ns) of a cascade or a parallel bank.
struct Sections {
    Mat<float> b, a;
    int Ls, Ns;
};

Sections sections(const char* name, py::handle b, py::handle a) {
    Mat<float> mb = in_mat<float>(name, "b", b);
    Mat<float> ma = in_mat<float>(name, "a", a);
    if (mb.shape(0) < 1) value_error(std::string(name) + ": b must have at least 1 row (b(0..Ls))");
    need_shape(name, "a", ma, mb.shape(0) - 1, mb.shape(1));
    return {mb, ma, static_cast<int>(mb.shape(0)) - 1, static_cast<int>(mb.shape(1))};
}

constexpr const char* kState = R"(
Filter state: pass the state returned by one call to the next to continue a stream;
a record filtered in pieces gives the output of one call on the whole record.)";

}  // namespace

void bind_filters(py::module_& m) {
    using namespace pybind11::literals;
    m.def("qvfird", [](int L, int iband, float f1, float f2, int iwindo) {
        int_size("qvfird", "b (L+1 taps)", static_cast<py::ssize_t>(L) + 1);
        Vec<float> b = zeros<float>(static_cast<py::ssize_t>(L) + 1);
        float* p = b.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvfird(L, iband, f1, f2, iwindo, p, ierror);
        }
        if (ierror != 0) raise_error("qvfird", ierror, {{"b", b}});
        return b;
    }, "L"_a, "iband"_a, "f1"_a, "f2"_a, "iwindo"_a, R"(qvfird(L, iband, f1, f2, iwindo)

Linear-phase FIR filter of order L by the window method, b(k) = b(L-k).

Args:
    L: order, >= 1 (L+1 taps).
    iband: 1 lowpass, 2 highpass, 3 bandpass, 4 bandstop.
    f1: cutoff (lowpass, highpass) or lower band edge, cycles per sample, 0 < f1 <= 0.5.
    f2: upper band edge (bandpass, bandstop only), f1 < f2 < 0.5.
    iwindo: window 1..6 (see qvwndo).
Returns:
    b: float32 array of L+1 taps (for even L the centre tap is unwindowed).
Errors:
    qvdsp.Error code 1 L <= 0, 2 iwindo not 1..6, 3 iband not 1..4, 4 bad f1, or
    f1 >= f2 or f2 >= 0.5 (the last failing check decides; the exception carries b,
    all zero).
Example:
    >>> b = qvdsp.qvfird(L=30, iband=1, f1=0.1, f2=0.0, iwindo=5)
)");

    m.def("qvfirl", [](int L, float fcn, int iwindo) {
        int_size("qvfirl", "b (L+1 taps)", static_cast<py::ssize_t>(L) + 1);
        Vec<float> b = zeros<float>(static_cast<py::ssize_t>(L) + 1);
        float* p = b.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvfirl(L, fcn, iwindo, p, ierror);
        }
        if (ierror != 0) raise_error("qvfirl", ierror);
        return b;
    }, "L"_a, "fcn"_a, "iwindo"_a, R"(qvfirl(L, fcn, iwindo)

FIR lowpass of order L by the window method, b(k) = b(L-k).

Args:
    L: order, >= 1.
    fcn: cutoff, cycles per sample, 0 < fcn < 0.5.
    iwindo: window 1..6 (see qvwndo).
Returns:
    b: float32 array of L+1 taps (for even L the centre tap is 2*fcn, unwindowed).
Errors:
    qvdsp.Error code 1 L <= 0, 2 iwindo not 1..6, 3 fcn not inside (0, 0.5).
Example:
    >>> b = qvdsp.qvfirl(L=20, fcn=0.2, iwindo=4)
)");

    m.def("qvhilb", [](int L) {
        int_size("qvhilb", "b (L+1 taps)", static_cast<py::ssize_t>(L) + 1);
        Vec<float> b = zeros<float>(static_cast<py::ssize_t>(L) + 1);
        float* p = b.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvhilb(p, L);
        }
        return b;
    }, "L"_a, R"(qvhilb(L)

Hamming-windowed Hilbert transformer of order L (90-degree phase shift, delay L/2).

Args:
    L: order (L < 0: an empty array).
Returns:
    b: float32 array of L+1 taps, antisymmetric about b[L//2] = 0; for odd L b[L] = 0.
Errors:
    none for values (no error code).
Example:
    >>> b = qvdsp.qvhilb(30)
)");

    m.def("qvfilt", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_, bool inplace) {
        Vec<float> vb = in_vec<float>("qvfilt", "b", b);
        Vec<float> va = in_vec<float>("qvfilt", "a", a);
        need_min_len("qvfilt", "b", vb.size(), 1);
        Vec<float> v = record("qvfilt", x, inplace);
        Vec<float> sx = state_vec<float>("qvfilt", "px", px, vb.size());
        Vec<float> sy = state_vec<float>("qvfilt", "py", py_, va.size());
        int nb = static_cast<int>(vb.size()) - 1, na = static_cast<int>(va.size()), N = static_cast<int>(v.size());
        const float* pb = vb.data();
        const float* pa = va.data();
        float* pxv = v.mutable_data();
        float* p1 = sx.mutable_data();
        float* p2 = sy.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvfilt(pb, pa, nb, na, pxv, N, p1, p2, ierror);
        }
        if (ierror != 0) raise_error("qvfilt", ierror, {{"x", v}, {"px", sx}, {"py", sy}});
        return py::make_tuple(std::move(v), std::move(sx), std::move(sy));
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(), py::kw_only(), "inplace"_a = false,
       (std::string(R"(qvfilt(b, a, x, px=None, py=None, *, inplace=False)

Direct-form filtering, y(k) = sum_j b(j)*x(k-j) - sum_j a(j)*y(k-j).

Args:
    b: numerator b(0..nb), float32, at least one value.
    a: denominator a(1..na) without the leading 1 (may be empty), float32.
    x: the record, float32 (a new array is filtered unless inplace).
    px: past inputs, nb+1 values (None: a filter at rest).
    py: past outputs, na values (None: at rest).
    inplace: filter x itself (a writable C-contiguous float32 array).
Returns:
    (y, px, py): the output, and the new state to pass to the next call.)") + kState + R"(
Errors:
    qvdsp.Error code 1 an output exceeded 1e10 at sample k; the exception carries x
    (outputs to k, inputs after), px and py (not shifted for sample k).
Example:
    >>> y, px, py = qvdsp.qvfilt([0.5, 0.5], [], [1, 1, 1])      # [.5, 1, 1]
)").c_str());

    m.def("qvfltr", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_) {
        Vec<float> vb = in_vec<float>("qvfltr", "b", b);
        Vec<float> va = in_vec<float>("qvfltr", "a", a);
        need_min_len("qvfltr", "b", vb.size(), 1);
        Vec<float> vx = in_vec<float>("qvfltr", "x", x);
        Vec<float> sx = state_vec<float>("qvfltr", "px", px, vb.size());
        Vec<float> sy = state_vec<float>("qvfltr", "py", py_, va.size());
        Vec<float> y = zeros<float>(vx.size());
        int nb = static_cast<int>(vb.size()) - 1, na = static_cast<int>(va.size()), N = static_cast<int>(vx.size());
        const float* pb = vb.data();
        const float* pa = va.data();
        const float* pxv = vx.data();
        float* pyv = y.mutable_data();
        float* p1 = sx.mutable_data();
        float* p2 = sy.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvfltr(pb, pa, nb, na, pxv, N, pyv, p1, p2, ierror);
        }
        if (ierror != 0) raise_error("qvfltr", ierror, {{"y", y}, {"px", sx}, {"py", sy}});
        return py::make_tuple(std::move(y), std::move(sx), std::move(sy));
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(),
       (std::string(R"(qvfltr(b, a, x, px=None, py=None)

qvfilt with the output in a separate array (x is only read).

Args:
    b, a, px, py: as qvfilt.
    x: the record, float32.
Returns:
    (y, px, py): the output, and the new state.)") + kState + R"(
Errors:
    qvdsp.Error code 1 an output exceeded 1e10 at sample k; the exception carries y
    (outputs before k, zeros from k), px and py (not updated for sample k).
Example:
    >>> y, px, py = qvdsp.qvfltr([1.0], [-0.5], [1, 0, 0])      # [1, .5, .25]
)").c_str());

    m.def("qvcflt", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_, bool inplace) {
        Sections s = sections("qvcflt", b, a);
        Vec<float> v = record("qvcflt", x, inplace);
        Mat<float> sx = state_mat<float>("qvcflt", "px", px, s.Ls + 1, s.Ns);
        Mat<float> sy = state_mat<float>("qvcflt", "py", py_, s.Ls, s.Ns);
        int N = static_cast<int>(v.size());
        const float* pb = s.b.data();
        const float* pa = s.a.data();
        float* pxv = v.mutable_data();
        float* p1 = sx.mutable_data();
        float* p2 = sy.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvcflt(pb, pa, s.Ls, s.Ns, pxv, N, p1, p2, ierror);
        }
        if (ierror != 0) raise_error("qvcflt", ierror, {{"x", v}, {"px", sx}, {"py", sy}});
        return py::make_tuple(std::move(v), std::move(sx), std::move(sy));
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(), py::kw_only(), "inplace"_a = false,
       (std::string(R"(qvcflt(b, a, x, px=None, py=None, *, inplace=False)

Cascade of Ns sections: the whole record through section 1, then section 2, ...

Args:
    b: float32 (Ls+1, Ns), column k the numerator of section k+1 (as qviird returns).
    a: float32 (Ls, Ns), the denominators without their leading 1.
    x: the record, float32 (a new array is filtered unless inplace).
    px: past inputs, (Ls+1, Ns) (None: at rest).
    py: past outputs, (Ls, Ns) (None: at rest).
    inplace: filter x itself (a writable C-contiguous float32 array).
Returns:
    (y, px, py): the output, and the new state (Fortran-ordered float32 arrays).)") + kState + R"(
Errors:
    qvdsp.Error code s when section s exceeded 1e10; the exception carries x (sections
    1..s-1 applied to the whole record, section s through the failing sample), px, py.
Example:
    >>> b, a = qvdsp.qviird(3, 1, 2, 2, 0.1, 0.2, 0.3, 0.4, 40)
    >>> y, px, py = qvdsp.qvcflt(b, a, numpy.random.randn(1000))
)").c_str());

    m.def("qvpflt", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_) {
        Sections s = sections("qvpflt", b, a);
        if (s.Ls < 1) value_error("qvpflt: b must have at least 2 rows (Ls >= 1)");
        Vec<float> vx = in_vec<float>("qvpflt", "x", x);
        Mat<float> sx = state_mat<float>("qvpflt", "px", px, s.Ls + 1, s.Ns);
        Mat<float> sy = state_mat<float>("qvpflt", "py", py_, s.Ls, s.Ns);
        Vec<float> y = zeros<float>(vx.size());
        int N = static_cast<int>(vx.size());
        const float* pb = s.b.data();
        const float* pa = s.a.data();
        const float* pxv = vx.data();
        float* pyv = y.mutable_data();
        float* p1 = sx.mutable_data();
        float* p2 = sy.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvpflt(pb, pa, s.Ls, s.Ns, pxv, N, pyv, p1, p2, ierror);
        }
        if (ierror != 0) raise_error("qvpflt", ierror, {{"y", y}, {"px", sx}, {"py", sy}});
        return py::make_tuple(std::move(y), std::move(sx), std::move(sy));
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(),
       (std::string(R"(qvpflt(b, a, x, px=None, py=None)

Parallel bank of Ns sections: the output is the sum of the section outputs.

Args:
    b: float32 (Ls+1, Ns), Ls >= 1; a: float32 (Ls, Ns) (as for qvcflt).
    x: the record, float32.
    px, py: past inputs (Ls+1, Ns) and outputs (Ls, Ns) (None: at rest).
Returns:
    (y, px, py): the output, and the new state.)") + kState + R"(
Errors:
    qvdsp.Error code s when section s exceeded 1e10; the exception carries y
    (sections 1..s-1 in full, section s up to the failing sample), px, py.
Example:
    >>> y, px, py = qvdsp.qvpflt([[1.0], [0.0]], [[-0.5]], [1, 0, 0])      # [1, .5, .25]
)").c_str());

    m.def("qvresp", [](py::handle x, int N, py::handle b, py::handle a) {
        Vec<float> vx = in_vec<float>("qvresp", "x", x);
        Vec<float> vb = in_vec<float>("qvresp", "b", b);
        Vec<float> va = in_vec<float>("qvresp", "a", a);
        int_size("qvresp", "y (N+1 outputs)", static_cast<py::ssize_t>(N) + 1);
        Vec<float> y = zeros<float>(static_cast<py::ssize_t>(N) + 1);
        int Lx = static_cast<int>(vx.size()) - 1, nb = static_cast<int>(vb.size()) - 1,
            na = static_cast<int>(va.size());
        const float* p = vx.data();
        const float* pb = vb.data();
        const float* pa = va.data();
        float* q = y.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvresp(p, q, Lx, N, pb, pa, nb, na);
        }
        return y;
    }, "x"_a, "N"_a, "b"_a, "a"_a, R"(qvresp(x, N, b, a)

Response from rest of the direct-form filter b/a to the record x with its last
sample held for ever: x = [1] gives the step response, x = [1, 0] the impulse response.

Args:
    x: the record, float32 (empty acts as an all-zero input).
    N: highest output index (N < 0: an empty result).
    b: numerator b(0..nb), float32 (empty skips the sum).
    a: denominator a(1..na) without the leading 1, float32 (may be empty).
Returns:
    y: float32 array of N+1 outputs.
Errors:
    none for values (no error code).
Example:
    >>> qvdsp.qvresp([1, 0], 3, [1.0], [-0.5])      # [1, .5, .25, .125]
)");

    m.def("qvlatf", [](py::handle k, py::handle c, py::handle x, py::handle bs, bool inplace) {
        Vec<float> vk = in_vec<float>("qvlatf", "k", k);
        Vec<float> vc = in_vec<float>("qvlatf", "c", c);
        // Without a ladder tap the routine does nothing and x would come back as it went in.
        need_min_len("qvlatf", "c", vc.size(), 1);
        int L = static_cast<int>(vc.size()) - 1;
        need_len("qvlatf", "k", vk.size(), std::max(L, 0));
        Vec<float> v = record("qvlatf", x, inplace);
        Vec<float> sb = state_vec<float>("qvlatf", "bs", bs, vc.size());
        int N = static_cast<int>(v.size());
        const float* pk = vk.data();
        const float* pc = vc.data();
        float* p = v.mutable_data();
        float* q = sb.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvlatf(pk, pc, L, p, N, q, ierror);
        }
        if (ierror != 0) raise_error("qvlatf", ierror, {{"x", v}, {"bs", sb}});
        return py::make_tuple(std::move(v), std::move(sb));
    }, "k"_a, "c"_a, "x"_a, "bs"_a = py::none(), py::kw_only(), "inplace"_a = false,
       (std::string(R"(qvlatf(k, c, x, bs=None, *, inplace=False)

All-pole lattice filter with ladder output (the form qvlatc makes).

Args:
    k: reflection coefficients k(1..L), float32.
    c: ladder taps c(0..L), float32 (L+1 values, at least one).
    x: the record, float32 (a new array is filtered unless inplace).
    bs: backward errors bs(0..L) at the last sample (None: a filter at rest).
    inplace: filter x itself (a writable C-contiguous float32 array).
Returns:
    (y, bs): the output, and the new state.)") + kState + R"(
Errors:
    qvdsp.Error code 1 an output exceeded 1e10 at sample n; the exception carries x
    (outputs through n, inputs after) and bs (updated through n).
Example:
    >>> k, c = qvdsp.qvlatc([1.0, 0.0], [-0.5])
    >>> y, bs = qvdsp.qvlatf(k, c, [1, 0, 0])      # [1, .5, .25]
)").c_str());

    m.def("qvlatc", [](py::handle b, py::handle a) {
        Vec<float> vb = in_vec<float>("qvlatc", "b", b);
        Vec<float> va = in_vec<float>("qvlatc", "a", a);
        py::ssize_t n = vb.size();
        int L = static_cast<int>(n) - 1;
        need_len("qvlatc", "a", va.size(), std::max<py::ssize_t>(n - 1, 0));
        int_size("qvlatc", "the work array (3*(L+1))", 3 * n);
        Vec<float> k = zeros<float>(n - 1), c = zeros<float>(n), W = zeros<float>(3 * n);
        const float* pb = vb.data();
        const float* pa = va.data();
        float* pk = k.mutable_data();
        float* pc = c.mutable_data();
        float* pW = W.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvlatc(pb, pa, L, pk, pc, pW, ierror);
        }
        if (ierror != 0) raise_error("qvlatc", ierror, {{"k", k}, {"c", c}});
        return py::make_tuple(std::move(k), std::move(c));
    }, "b"_a, "a"_a, R"(qvlatc(b, a)

Direct form B(z)/A(z) of order L to the lattice-ladder form of qvlatf.

Args:
    b: numerator b(0..L), float32.
    a: denominator a(1..L) without the leading 1, float32 (L values).
Returns:
    (k, c): reflection coefficients k(1..L) and ladder taps c(0..L), float32.
Errors:
    qvdsp.Error code 1 a reflection coefficient with |k(i)| >= 1 (or not a number),
    or an empty b; the exception carries k and c (k(L..i), c(L..i+1) written).
Example:
    >>> k, c = qvdsp.qvlatc([1.0, 0.0], [-0.5])      # k = [-.5], c = [1, 0]
)");
}

}  // namespace qvpy
