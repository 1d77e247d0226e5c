// Bindings of filter analysis and IIR design: qvperm, qvgain, qvunwp, qviird, qvxfrm,
// qvbiln and the analog prototypes.
#include <qvdsp/qv.hpp>

#include "binding.hpp"
#include "docstrings.hpp"

namespace qvpy {
namespace {

// Rows and columns of a section array, refused when its element count overflows an int.
void check_sections(const char* name, long long rows, long long cols) {
    // The product is formed in long long, so sizes that began as ints cannot overflow it. A square
    // of 46340 gives 2147395600 and passes, while 46341 gives 2147488281 and is refused. Zero or
    // negative sizes pass, which leaves them to the caller.
    if (rows > 0 && cols > 0 && rows * cols > INT_MAX)
        value_error(std::string(name) + ": section arrays of " + std::to_string(rows) + " x " +
                    std::to_string(cols) + " elements are more than the routine's sizes can count");
}

// qvxfrm and qvbiln: an analog section c, d of equal length Ls+1 to bk(0..Ls), ak(1..Ls).
template <class F>
py::tuple digital_section(const char* name, py::handle c, py::handle d, F call) {
    // The routine receives non-const pointers to c and d, so it works on copies and the caller's
    // arrays keep their values.
    Vec<float> vc = copy_vec<float>(name, "c", c);
    Vec<float> vd = copy_vec<float>(name, "d", d);
    // This has to come before the sizes below: an empty c would make Ls -1 and ask for an ak of -1
    // elements.
    need_min_len(name, "c", vc.size(), 1);
    need_len(name, "d", vd.size(), vc.size());
    py::ssize_t n = vc.size();
    int Ls = static_cast<int>(n) - 1;
    // The square is that of the work array w, n * n floats with n = Ls + 1. A section of 3
    // coefficients has Ls = 2, bk of 3, ak of 2 and w of 9.
    check_sections(name, n, n);
    Vec<float> bk = zeros<float>(n), ak = zeros<float>(n - 1), w = zeros<float>(n * n);
    // The raw pointers are taken while the GIL is still held, because the block below may not
    // touch Python objects.
    float* pc = vc.mutable_data();
    float* pd = vd.mutable_data();
    float* pb = bk.mutable_data();
    float* pa = ak.mutable_data();
    float* pw = w.mutable_data();
    int ierror = 0;
    {
        // The lock is released for this block only. It must be held again before an error is
        // raised or the tuple is built.
        py::gil_scoped_release nogil;
        call(pc, pd, Ls, pb, pa, pw, ierror);
    }
    // Code 2 is the one failure that hands over bk and ak with the error; the other codes raise
    // without them.
    if (ierror == 2) raise_error(name, ierror, {{"bk", bk}, {"ak", ak}});
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(bk), std::move(ak));
}

// Shared frame of the analog prototypes: it allocates c and d for the order L, runs call on them
// without the GIL and turns a non-zero code into an exception. The callers bind their own design
// parameters into call.
template <class F>
py::tuple prototype(const char* name, int L, F call) {
    // L is widened before 1 is added, so L = INT_MAX does not overflow on the way to the size
    // check.
    int_size(name, "c, d (L+1 coefficients)", static_cast<py::ssize_t>(L) + 1);
    Vec<float> c = zeros<float>(static_cast<py::ssize_t>(L) + 1), d = zeros<float>(static_cast<py::ssize_t>(L) + 1);
    float* pc = c.mutable_data();
    float* pd = d.mutable_data();
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        call(pc, pd, ierror);
    }
    // There is no partial result here: after a non-zero code, c and d are dropped.
    if (ierror != 0) raise_error(name, ierror);
    return py::make_tuple(std::move(c), std::move(d));
}


}  // namespace

// Array arguments arrive as bare handles and are converted inside the lambdas, so a refusal can
// name the routine and the argument. Plain numbers are converted by pybind11 from the lambda's
// signature.
void bind_design(py::module_& m) {
    using namespace pybind11::literals;
    // The guard can cover the whole call because the lambda handles only ints. pybind11 converts
    // arguments and result outside it.
    m.def("qvperm", [](int n, int k) { return qvperm(n, k); }, "n"_a, "k"_a,
          py::call_guard<py::gil_scoped_release>(), doc::qvperm);

    m.def("qvgain", [](py::handle b, py::handle a, py::handle f) -> py::object {
        Vec<float> vb = in_vec<float>("qvgain", "b", b);
        Vec<float> va = in_vec<float>("qvgain", "a", a);
        // nb is the last index of b, so b needs one element. An empty a is allowed and gives na =
        // 0.
        need_min_len("qvgain", "b", vb.size(), 1);
        int nb = static_cast<int>(vb.size()) - 1, na = static_cast<int>(va.size());
        const float* pb = vb.data();
        const float* pa = va.data();
        // f is made an array before the branch, so a plain number is recognised by having no
        // dimensions and is answered with one complex value instead of an array.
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
        // H needs no clearing, since the loop below writes all n elements. An empty f gives an
        // empty H.
        Vec<cfloat> H(vf.size());
        const float* pf = vf.data();
        cfloat* pH = H.mutable_data();
        py::ssize_t n = vf.size();
        {
            py::gil_scoped_release nogil;
            for (py::ssize_t i = 0; i < n; ++i) pH[i] = qvgain(pb, pa, nb, na, pf[i]);
        }
        return H;
    }, "b"_a, "a"_a, "f"_a, doc::qvgain);

    m.def("qvunwp", [](py::handle p, int iunit, bool inplace) {
        // With inplace the result is written into p itself, and that array is also the return
        // value.
        Vec<float> v = inplace ? out_vec<float>("qvunwp", "p", p, -1) : copy_vec<float>("qvunwp", "p", p);
        // N is the last index, not the count: 5 phases give N = 4.
        int N = static_cast<int>(v.size()) - 1;
        float* q = v.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvunwp(q, N, iunit);
        }
        return v;
    }, "p"_a, "iunit"_a, py::kw_only(), "inplace"_a = false, doc::qvunwp);

    m.def("qviird", [](int ifilt, int iband, int Ns, int Ls, float f1, float f2, float f3, float f4, float dB) {
        check_sections("qviird", static_cast<long long>(Ls) + 1, Ns);
        // Negative sizes are clamped so that arrays can still be made, while the routine gets Ls
        // and Ns as they were given and returns its own code.
        py::ssize_t rows = std::max(Ls, 0), cols = std::max(Ns, 0);
        // b has one row more than a: Ls = 4 and Ns = 3 give b 5 x 3 and a 4 x 3. With Ls = 0, b
        // keeps one row and a has none; below that both have none.
        Mat<float> b = zeros_mat<float>(rows + (Ls >= 0 ? 1 : 0), cols), a = zeros_mat<float>(rows, cols);
        float* pb = b.mutable_data();
        float* pa = a.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qviird(ifilt, iband, Ns, Ls, f1, f2, f3, f4, dB, pb, pa, ierror);
        }
        // Whatever the code, b and a go with the error as the routine left them.
        if (ierror != 0) raise_error("qviird", ierror, {{"b", b}, {"a", a}});
        return py::make_tuple(std::move(b), std::move(a));
    }, "ifilt"_a, "iband"_a, "Ns"_a, "Ls"_a, "f1"_a, "f2"_a, "f3"_a, "f4"_a, "dB"_a, doc::qviird);

    m.def("qvxfrm", [](py::handle c, py::handle d, int iband, float fa, float fb) {
        // Capturing by reference is sound because digital_section runs the lambda before it
        // returns, while iband, fa and fb still exist.
        return digital_section("qvxfrm", c, d, [&](float* pc, float* pd, int Ls, float* pb, float* pa, float* pw,
                                                   int& ierror) { qvxfrm(pc, pd, Ls, iband, fa, fb, pb, pa, pw, ierror); });
    }, "c"_a, "d"_a, "iband"_a, "fa"_a, "fb"_a, doc::qvxfrm);

    m.def("qvbiln", [](py::handle c, py::handle d) {
        return digital_section("qvbiln", c, d, [](float* pc, float* pd, int Ls, float* pb, float* pa, float* pw,
                                                  int& ierror) { qvbiln(pc, pd, Ls, pb, pa, pw, ierror); });
    }, "c"_a, "d"_a, doc::qvbiln);

    m.def("qvbutt", [](int n, int k, int L) {
        // L is used twice, by prototype to size c and d and by the routine as its order, so both
        // must get the same value.
        return prototype("qvbutt", L, [&](float* c, float* d, int& e) { qvbutt(n, k, L, c, d, e); });
    }, "n"_a, "k"_a, "L"_a, doc::qvbutt);

    m.def("qvchb1", [](int n, int k, int L, float eps) {
        return prototype("qvchb1", L, [&](float* c, float* d, int& e) { qvchb1(n, k, L, eps, c, d, e); });
    }, "n"_a, "k"_a, "L"_a, "eps"_a, doc::qvchb1);

    m.def("qvchb2", [](int n, int k, int L, float ws, float A) {
        return prototype("qvchb2", L, [&](float* c, float* d, int& e) { qvchb2(n, k, L, ws, A, c, d, e); });
    }, "n"_a, "k"_a, "L"_a, "ws"_a, "A"_a, doc::qvchb2);

    m.def("qvbesl", [](int n, float tau, int L) {
        return prototype("qvbesl", L, [&](float* c, float* d, int& e) { qvbesl(n, tau, L, c, d, e); });
    }, "n"_a, "tau"_a, "L"_a, doc::qvbesl);
}

}  // namespace qvpy
