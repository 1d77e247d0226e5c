// Bindings of FIR design and filtering: qvfird, qvfirl, qvhilb, the direct-form,
// cascade, parallel and lattice filters, qvresp and qvlatc.
#include <qvdsp/qv.hpp>

#include "binding.hpp"
#include "docstrings.hpp"

namespace qvpy {
namespace {

// The record a filter works on: x itself (inplace) or a new copy of it.
Vec<float> record(const char* name, py::handle x, bool inplace) {
    // With inplace the filter writes into the caller's memory, so when a call fails x may already
    // be altered. Without it only the copy is.
    return inplace ? out_vec<float>(name, "x", x, -1) : copy_vec<float>(name, "x", x);
}

// The section arrays b (Ls+1, Ns) and a (Ls, Ns) of a cascade or a parallel bank.
struct Sections {
    // The struct holds references to the arrays, so it must outlive the raw data pointers that the
    // bindings take from b and a.
    Mat<float> b, a;
    int Ls, Ns;
};

// Converts both arrays and derives Ls and Ns from the shape of b, to which a must conform. A b of
// 3 x 2 gives Ls = 2 and Ns = 2 and needs an a of 2 x 2.
Sections sections(const char* name, py::handle b, py::handle a) {
    Mat<float> mb = in_mat<float>(name, "b", b);
    Mat<float> ma = in_mat<float>(name, "a", a);
    // Checked first, because a b without rows would make Ls -1 and demand -1 rows of a. A single
    // row is accepted here and needs an a with no rows.
    if (mb.shape(0) < 1) value_error(std::string(name) + ": b must have at least 1 row (b(0..Ls))");
    need_shape(name, "a", ma, mb.shape(0) - 1, mb.shape(1));
    return {mb, ma, static_cast<int>(mb.shape(0)) - 1, static_cast<int>(mb.shape(1))};
}


}  // namespace

// The filters take their state as optional arguments and return it after the output, so a long
// signal can be run in blocks by handing the state on. They are given separate error sets so that
// output and state also reach the caller on failure.
void bind_filters(py::module_& m) {
    using namespace pybind11::literals;
    m.def("qvfird", [](int L, int iband, float f1, float f2, int iwindo) {
        // The sum is done in py::ssize_t, since L + 1 as an int would overflow at INT_MAX. L is
        // the last tap index: L = 4 gives 5 taps.
        int_size("qvfird", "b (L+1 taps)", static_cast<py::ssize_t>(L) + 1);
        Vec<float> b = zeros<float>(static_cast<py::ssize_t>(L) + 1);
        float* p = b.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvfird(L, iband, f1, f2, iwindo, p, ierror);
        }
        // The taps go with the error here, unlike in qvfirl below.
        if (ierror != 0) raise_error("qvfird", ierror, {{"b", b}});
        return b;
    }, "L"_a, "iband"_a, "f1"_a, "f2"_a, "iwindo"_a, doc::qvfird);

    m.def("qvfirl", [](int L, float fcn, int iwindo) {
        int_size("qvfirl", "b (L+1 taps)", static_cast<py::ssize_t>(L) + 1);
        Vec<float> b = zeros<float>(static_cast<py::ssize_t>(L) + 1);
        float* p = b.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvfirl(L, fcn, iwindo, p, ierror);
        }
        // Any non-zero code raises and the taps are dropped.
        if (ierror != 0) raise_error("qvfirl", ierror);
        return b;
    }, "L"_a, "fcn"_a, "iwindo"_a, doc::qvfirl);

    // The routine reports no code, so the size check is the only place where this binding itself
    // refuses an L.
    m.def("qvhilb", [](int L) {
        int_size("qvhilb", "b (L+1 taps)", static_cast<py::ssize_t>(L) + 1);
        Vec<float> b = zeros<float>(static_cast<py::ssize_t>(L) + 1);
        float* p = b.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvhilb(p, L);
        }
        return b;
    }, "L"_a, doc::qvhilb);

    // The parameter is spelled py_ because py is the pybind11 namespace; Python callers see it as
    // "py".
    m.def("qvfilt", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_, bool inplace) {
        Vec<float> vb = in_vec<float>("qvfilt", "b", b);
        Vec<float> va = in_vec<float>("qvfilt", "a", a);
        // nb is the size of b less one, so b must not be empty. a may be: na is then 0 and the
        // state py has no elements.
        need_min_len("qvfilt", "b", vb.size(), 1);
        Vec<float> v = record("qvfilt", x, inplace);
        // The state lengths follow the coefficients: a b of 3 and an a of 2 need 3 elements in px
        // and 2 in py.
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
        // x goes with the error too, because it is the buffer the output was being written to.
        if (ierror != 0) raise_error("qvfilt", ierror, {{"x", v}, {"px", sx}, {"py", sy}});
        return py::make_tuple(std::move(v), std::move(sx), std::move(sy));
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(), py::kw_only(), "inplace"_a = false, doc::qvfilt);

    // The same checks and state sizes as qvfilt, but the output goes to an array of its own. x is
    // only read, so there is no inplace option.
    m.def("qvfltr", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_) {
        Vec<float> vb = in_vec<float>("qvfltr", "b", b);
        Vec<float> va = in_vec<float>("qvfltr", "a", a);
        need_min_len("qvfltr", "b", vb.size(), 1);
        Vec<float> vx = in_vec<float>("qvfltr", "x", x);
        Vec<float> sx = state_vec<float>("qvfltr", "px", px, vb.size());
        Vec<float> sy = state_vec<float>("qvfltr", "py", py_, va.size());
        // y is as long as x, and an empty x gives an empty y.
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
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(), doc::qvfltr);

    m.def("qvcflt", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_, bool inplace) {
        Sections s = sections("qvcflt", b, a);
        Vec<float> v = record("qvcflt", x, inplace);
        // The state is a matrix with one column per section, shaped like the coefficients: Ls + 1
        // rows for px and Ls for py. Two sections with Ls = 2 need 3 x 2 and 2 x 2.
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
            // The pointers p1 and p2 lead into sx and sy, so the arrays returned below hold
            // whatever state the routine leaves.
            qvcflt(pb, pa, s.Ls, s.Ns, pxv, N, p1, p2, ierror);
        }
        if (ierror != 0) raise_error("qvcflt", ierror, {{"x", v}, {"px", sx}, {"py", sy}});
        return py::make_tuple(std::move(v), std::move(sx), std::move(sy));
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(), py::kw_only(), "inplace"_a = false, doc::qvcflt);

    m.def("qvpflt", [](py::handle b, py::handle a, py::handle x, py::handle px, py::handle py_) {
        Sections s = sections("qvpflt", b, a);
        // sections accepts a b of one row, which means Ls = 0. The parallel bank needs at least
        // one row in a as well, so it is refused here.
        if (s.Ls < 1) value_error("qvpflt: b must have at least 2 rows (Ls >= 1)");
        Vec<float> vx = in_vec<float>("qvpflt", "x", x);
        Mat<float> sx = state_mat<float>("qvpflt", "px", px, s.Ls + 1, s.Ns);
        Mat<float> sy = state_mat<float>("qvpflt", "py", py_, s.Ls, s.Ns);
        // The sections of a parallel bank share one input, so the output needs its own array:
        // writing over x would spoil the input of the sections still to come.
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
    }, "b"_a, "a"_a, "x"_a, "px"_a = py::none(), "py"_a = py::none(), doc::qvpflt);

    m.def("qvresp", [](py::handle x, int N, py::handle b, py::handle a) {
        Vec<float> vx = in_vec<float>("qvresp", "x", x);
        Vec<float> vb = in_vec<float>("qvresp", "b", b);
        Vec<float> va = in_vec<float>("qvresp", "a", a);
        // N is the last output index and does not depend on the length of x: N = 9 gives 10
        // outputs. It is widened before the addition for the same reason as L in the designs.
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
            // The routine has no error code and no state arguments, so y is the whole result.
            qvresp(p, q, Lx, N, pb, pa, nb, na);
        }
        return y;
    }, "x"_a, "N"_a, "b"_a, "a"_a, doc::qvresp);

    m.def("qvlatf", [](py::handle k, py::handle c, py::handle x, py::handle bs, bool inplace) {
        Vec<float> vk = in_vec<float>("qvlatf", "k", k);
        Vec<float> vc = in_vec<float>("qvlatf", "c", c);
        // Without a ladder tap the routine does nothing and x would come back as it went in.
        need_min_len("qvlatf", "c", vc.size(), 1);
        // c has L + 1 taps and k has L coefficients: 4 taps need a k of exactly 3. A single tap
        // gives L = 0 and an empty k.
        int L = static_cast<int>(vc.size()) - 1;
        need_len("qvlatf", "k", vk.size(), std::max(L, 0));
        Vec<float> v = record("qvlatf", x, inplace);
        // The state has the length of c, one element more than k.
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
        // Output and state are attached together, so a caller who gets the error sees both as they
        // were when the routine stopped.
        if (ierror != 0) raise_error("qvlatf", ierror, {{"x", v}, {"bs", sb}});
        return py::make_tuple(std::move(v), std::move(sb));
    }, "k"_a, "c"_a, "x"_a, "bs"_a = py::none(), py::kw_only(), "inplace"_a = false, doc::qvlatf);

    m.def("qvlatc", [](py::handle b, py::handle a) {
        Vec<float> vb = in_vec<float>("qvlatc", "b", b);
        Vec<float> va = in_vec<float>("qvlatc", "a", a);
        py::ssize_t n = vb.size();
        int L = static_cast<int>(n) - 1;
        // b of n elements goes with an a of n - 1. The clamp keeps the required length at 0 when b
        // is empty, instead of -1.
        need_len("qvlatc", "a", va.size(), std::max<py::ssize_t>(n - 1, 0));
        // The largest of the arrays is the one checked: a count of 3 * n that fits an int covers k
        // and c as well.
        int_size("qvlatc", "the work array (3*(L+1))", 3 * n);
        // For a b of 4 elements L is 3, k has 3, c has 4 and W has 12. W is scratch space for the
        // call and is not returned.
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
        // Both results go with the error, whatever the code, but the scratch array does not.
        if (ierror != 0) raise_error("qvlatc", ierror, {{"k", k}, {"c", c}});
        return py::make_tuple(std::move(k), std::move(c));
    }, "b"_a, "a"_a, doc::qvlatc);
}

}  // namespace qvpy
