// Bindings of correlation, convolution, interpolation, least squares, the Levinson and
// Durbin recursions and the adaptive filter.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "binding.hpp"
#include "docstrings.hpp"

namespace qvpy {
namespace {

// qvcorr, qvdcor, qvconv work on arrays of N+1 = n+2 elements holding a record of n
// samples (n the transform length) and then its packed spectrum.
template <class T>
Vec<T> padded(const char* name, const char* arg, py::handle x, py::ssize_t n) {
    // The length must equal n, which the callers take from x, so a second record of another length
    // is refused here.
    Vec<T> v = in_vec<T>(name, arg, x);
    need_len(name, arg, v.size(), n);
    int_size(name, arg, n + 2);
    // The two extra zeros make room for the spectrum: 8 real samples have 5 complex bins, which is
    // 10 floats. The array is new, so the routine's overwriting does not reach the caller's data.
    Vec<T> w = zeros<T>(n + 2);
    std::copy(v.data(), v.data() + n, w.mutable_data());
    return w;
}

// The routine is a template argument, so the float and the double version share this body. The
// result comes back in x's buffer, cut to the record length.
template <class T, void (*F)(T*, T*, int, int, int, int&)>
py::array correlate(const char* name, py::handle x, py::handle y, int M, int icross) {
    // x is converted first because its length n is needed before either buffer can be padded.
    Vec<T> vx0 = in_vec<T>(name, "x", x);
    py::ssize_t n = vx0.size();
    Vec<T> bx = padded<T>(name, "x", vx0, n);
    // The test is for the same Python object, not for equal contents. An equal but separate y gets
    // a buffer of its own.
    bool self = y.is_none() || y.is(x);
    // Copying the array handle shares its memory, so in the self case px and pyv are the same
    // address and the record is held once.
    Vec<T> by = self ? bx : padded<T>(name, "y", y, n);
    // N is the last index of the padded buffer: n = 8 gives 10 elements and N = 9.
    int N = static_cast<int>(n) + 1;
    T* px = bx.mutable_data();
    T* pyv = by.mutable_data();
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        // The routine takes icross before M, while the Python signature and this template's
        // parameters have M first. Both are ints, so a swap would compile without complaint.
        F(px, pyv, N, icross, M, ierror);
    }
    if (ierror != 0) raise_error(name, ierror);
    // The two padding elements are cut off, so the result is as long as x.
    return shrink(std::move(bx), n);
}


}  // namespace

void bind_estimation(py::module_& m) {
    using namespace pybind11::literals;
    m.def("qvcorr", [](py::handle x, py::handle y, int M, int icross) {
        return correlate<float, qvcorr>("qvcorr", x, y, M, icross);
    }, "x"_a, "y"_a = py::none(), "M"_a = 0, "icross"_a = 0, doc::qvcorr);
    // Same path as qvcorr, but the records are converted to and processed in double.
    m.def("qvdcor", [](py::handle x, py::handle y, int M, int icross) {
        return correlate<double, qvdcor>("qvdcor", x, y, M, icross);
    }, "x"_a, "y"_a = py::none(), "M"_a = 0, "icross"_a = 0, doc::qvdcor);

    // This follows the steps of correlate, but qvconv has no icross argument and so does not fit
    // that template's function type.
    m.def("qvconv", [](py::handle x, py::handle h, int M) {
        Vec<float> vx0 = in_vec<float>("qvconv", "x", x);
        py::ssize_t n = vx0.size();
        Vec<float> bx = padded<float>("qvconv", "x", vx0, n);
        // Without h, or with x given again as h, the record is convolved with itself from one
        // shared buffer.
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
    }, "x"_a, "h"_a = py::none(), "M"_a = 0, doc::qvconv);

    m.def("qvzint", [](py::handle x, float ratio) {
        Vec<float> v = in_vec<float>("qvzint", "x", x);
        need_min_len("qvzint", "x", v.size(), 1);
        int K = static_cast<int>(v.size()) - 1;
        // The interpolated record has Ntot = n/ratio samples, n the smallest power of two
        // above K (at least 2), and needs an array of Ntot+2. When ratio is not 2^-j the
        // routine refuses it, and the record's own array is passed.
        int e = 0;
        // frexp writes ratio as mant * 2^e with the size of mant in [0.5, 1), so a positive power
        // of two has mant exactly 0.5. A ratio of 0.25 gives e = -1, and 1 gives e = 1, which the
        // test below leaves out.
        float mant = std::frexp(ratio, &e);
        py::ssize_t len = v.size();
        if (mant == 0.5f && e <= 0) {
            // n must exceed K, the last index, so 6 samples (K = 5) give n = 8 and 9 samples (K =
            // 8) give 16.
            long long n = 2;
            while (n <= K) n *= 2;
            // Since ratio is 0.5 * 2^e, it equals 2^-j with j = 1 - e: 0.25 gives j = 2. With K =
            // 5 the record then has 8 << 2 = 32 samples and the array 34 elements.
            int j = 1 - e;
            // n >= 2, so beyond j = 30 the record exceeds INT_MAX (and n << j stays in range below).
            if (j > 30 || (n << j) + 2 > INT_MAX)
                value_error("qvzint: the interpolated record would have more than " + std::to_string(INT_MAX) +
                            " samples");
            len = std::max<py::ssize_t>(len, (n << j) + 2);
        }
        // The record sits at the start of the zeroed array, and the routine interpolates within
        // that one buffer.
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
        // On the power-of-two path len - 2 is Ntot, 32 in the case of 34 elements. Ni is returned
        // as the routine set it.
        return py::make_tuple(shrink(std::move(w), len - 2), Ni);
    }, "x"_a, "ratio"_a, doc::qvzint);

    m.def("qvlint", [](py::handle x, float ratio) {
        Vec<float> v = in_vec<float>("qvlint", "x", x);
        need_min_len("qvlint", "x", v.size(), 1);
        int K = static_cast<int>(v.size()) - 1;
        // Ni = trunc(K/ratio) outputs after the first; the array gets two to spare so that
        // the float quotient of the routine is covered. A ratio outside (0, 1) is refused
        // by the routine, which is then given the record's own array.
        py::ssize_t len = v.size();
        // A NaN fails both comparisons and so takes the same way as a ratio out of range.
        if (ratio > 0.0f && ratio < 1.0f) {
            // The quotient stays in double until its size is checked, because a tiny ratio gives a
            // value that no int can hold. K = 9 and ratio 0.25 give 36, hence 39 elements: outputs
            // 0 to 36 and two spare. This Ni is local to the block and separate from the int the
            // routine fills.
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
        // Code 2 passes the routine's Ni on with the error; the other codes raise without it.
        if (ierror == 2) raise_error("qvlint", ierror, {{"Ni", py::int_(Ni)}});
        if (ierror != 0) raise_error("qvlint", ierror);
        // The cut uses the routine's own Ni, not the estimate made above. Outputs run from 0 to
        // Ni, so Ni + 1 are kept and the spare elements go.
        return py::make_tuple(shrink(std::move(w), static_cast<py::ssize_t>(Ni) + 1), Ni);
    }, "x"_a, "ratio"_a, doc::qvlint);

    m.def("qvnorm", [](py::handle x, py::handle y, int L) {
        Vec<float> vx = in_vec<float>("qvnorm", "x", x);
        Vec<float> vy = in_vec<float>("qvnorm", "y", y);
        need_len("qvnorm", "y", vy.size(), vx.size());
        // Here N is the number of samples, not the last index as in the bindings above.
        int N = static_cast<int>(vx.size());
        // A and c are written only when 1 <= L <= N.
        bool valid = N > 0 && L >= 1 && L <= N;
        // The matrix has (L+1)^2 elements, and the factors are widened before they are multiplied.
        // The test is limited to a valid L, so a wrong degree gets the routine's code instead of
        // this message.
        if (valid && (static_cast<long long>(L) + 1) * (static_cast<long long>(L) + 1) > INT_MAX)
            value_error("qvnorm: the normal matrix of degree " + std::to_string(L) + " is too large");
        // An invalid L still gets a 1 x 1 matrix and one element of c, so the call can be made and
        // report its code. A valid L = 3 gives 4 x 4 and 4.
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
    }, "x"_a, "y"_a, "L"_a, doc::qvnorm);

    m.def("qvsolv", [](py::handle A, py::handle c) {
        // The length of c fixes the order of the system, and A must then be square with that size.
        // Both are copied because the routine takes them through non-const pointers.
        Vec<float> vc = copy_vec<float>("qvsolv", "c", c);
        py::ssize_t n = vc.size();
        Mat<float> mA0 = in_mat<float>("qvsolv", "A", A);
        need_shape("qvsolv", "A", mA0, n, n);
        Mat<float> mA({n, n});
        // The flat copy needs both matrices to be dense and in the same element order.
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
        // Code 2 hands over b together with the working copies of A and c as the call left them.
        // The caller's own A and c are not among them.
        if (ierror == 2) raise_error("qvsolv", ierror, {{"b", b}, {"A", mA}, {"c", vc}});
        if (ierror != 0) raise_error("qvsolv", ierror);
        return b;
    }, "A"_a, "c"_a, doc::qvsolv);

    m.def("qvlevs", [](py::handle r, py::handle c) {
        // r and c are only read, through const pointers, so no working copies are made.
        Vec<float> vr = in_vec<float>("qvlevs", "r", r);
        Vec<float> vc = in_vec<float>("qvlevs", "c", c);
        need_min_len("qvlevs", "r", vr.size(), 1);
        need_len("qvlevs", "c", vc.size(), vr.size());
        int L = static_cast<int>(vr.size()) - 1;
        // Both results have L + 1 elements, as many as r: 4 values in r give L = 3.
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
        // Code 3 only warns, and control goes on to return b and a as they stand. The other
        // non-zero codes raise.
        if (ierror == 3) warn_early_stop("qvlevs", ierror, {{"b", b}, {"a", a}});
        else if (ierror != 0) raise_error("qvlevs", ierror);
        return py::make_tuple(std::move(b), std::move(a));
    }, "r"_a, "c"_a, doc::qvlevs);

    m.def("qvdurb", [](py::handle r) {
        Vec<float> vr = in_vec<float>("qvdurb", "r", r);
        // Without r(0) the routine has nothing to read: the code of an order below 0.
        if (vr.size() == 0) raise_error("qvdurb", 1);
        // r holds elements 0 to L+1 and b holds 0 to L, so 5 values give L = 3 and a b of 4. A
        // single value gives L = -1 and an empty b, and the order is left for the routine to
        // judge.
        int L = static_cast<int>(vr.size()) - 2;
        Vec<float> b = zeros<float>(vr.size() - 1);
        const float* pr = vr.data();
        float* pb = b.mutable_data();
        int ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvdurb(pr, L, pb, ierror);
        }
        // Three outcomes: code 3 warns and still returns b, code 2 raises with b attached, and the
        // rest raise without it.
        if (ierror == 3) warn_early_stop("qvdurb", ierror, {{"b", b}});
        else if (ierror == 2) raise_error("qvdurb", ierror, {{"b", b}});
        else if (ierror != 0) raise_error("qvdurb", ierror);
        return b;
    }, "r"_a, doc::qvdurb);

    m.def("qvnlms", [](py::handle x, py::handle d, py::handle b, float mu, float sig, float alfa, py::handle px,
                       bool inplace) {
        // v carries the input in and the result out. inplace concerns x alone: the weights b are
        // copied in either case.
        Vec<float> v = inplace ? out_vec<float>("qvnlms", "x", x, -1) : copy_vec<float>("qvnlms", "x", x);
        Vec<float> vd = in_vec<float>("qvnlms", "d", d);
        need_len("qvnlms", "d", vd.size(), v.size());
        Vec<float> vb = copy_vec<float>("qvnlms", "b", b);
        // The state px has as many elements as b, one for each weight.
        Vec<float> sp = state_vec<float>("qvnlms", "px", px, vb.size());
        // N counts the samples, while L is the last index of the weights: 4 weights give L = 3.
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
        // Code 5 comes after the arrays may have been worked on, so x, b, sig and px all go with
        // the error.
        if (ierror == 5)
            raise_error("qvnlms", ierror, {{"x", v}, {"b", vb}, {"sig", py::float_(sig)}, {"px", sp}});
        if (ierror != 0) raise_error("qvnlms", ierror);
        // A Python float cannot be changed in place, so sig is returned in the tuple, beside the
        // weights and the state.
        return py::make_tuple(std::move(v), std::move(vb), sig, std::move(sp));
    }, "x"_a, "d"_a, "b"_a, "mu"_a, "sig"_a, "alfa"_a, "px"_a = py::none(), py::kw_only(), "inplace"_a = false, doc::qvnlms);
}

}  // namespace qvpy
