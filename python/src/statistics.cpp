// Bindings of the record statistics, curve fits, orthogonal-polynomial fits, special
// functions and decimation.
#include <qvdsp/qv.hpp>

#include <pybind11/stl.h>

#include "binding.hpp"
#include "docstrings.hpp"

namespace qvpy {
namespace {

// T is the element type and R the result type, so integer records can give a float. F reports no
// error code, and an empty record reaches it as N = 0.
template <class T, class R, R (*F)(const T*, int)>
R reduce(const char* name, py::handle x) {
    Vec<T> v = in_vec<T>(name, "x", x);
    const T* p = v.data();
    int N = static_cast<int>(v.size());
    // Declared outside the block so that the value survives until the GIL is held again and
    // pybind11 can convert it.
    R r;
    {
        py::gil_scoped_release nogil;
        r = F(p, N);
    }
    return r;
}

// The four results keep the routine's argument order, each extreme followed by its integer, and
// those integers are passed on without adjustment.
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
    // L = 46339 gives 46340 squared, 2147395600, which fits; L = 46340 gives 2147488281 and raises
    // ValueError. The product is formed in long long, where the square cannot overflow for any int
    // L.
    if (L >= 0 && (static_cast<long long>(L) + 1) * (static_cast<long long>(L) + 1) > INT_MAX)
        value_error(std::string(name) + ": a table of degree " + std::to_string(L) + " is too large");
    return zeros_mat<float>(static_cast<py::ssize_t>(L) + 1, static_cast<py::ssize_t>(L) + 1);
}

// The two-record curve fits: x and y of equal length; y (and for qvpwrf x) replaced in
// a copy by the linearised values. p1 and p2 name the two results, 0 on every failure.
template <class F>
py::tuple fit(const char* name, py::handle x, py::handle y, bool x_written, const char* n1, const char* n2, F call) {
    // x is copied only if the routine writes it. A call that modifies x must therefore pass
    // x_written as true, or the write could land in an array that is not a copy.
    Vec<float> vx = x_written ? copy_vec<float>(name, "x", x) : in_vec<float>(name, "x", x);
    Vec<float> vy = copy_vec<float>(name, "y", y);
    need_len(name, "y", vy.size(), vx.size());
    int N = static_cast<int>(vx.size());
    // The cast only lets both cases share one pointer type; writing through px is allowed only
    // when x_written is true.
    float* px = const_cast<float*>(vx.data());
    float* pyv = vy.mutable_data();
    float p1 = 0, p2 = 0;
    int ierror = 0;
    {
        py::gil_scoped_release nogil;
        // Runs without the GIL, so the callables passed in must not touch Python objects.
        call(px, pyv, N, p1, p2, ierror);
    }
    // The failure carries both records as the routine left them, which may be partly linearised,
    // along with the two results under the names the caller supplied. On success the records are
    // dropped.
    if (ierror != 0) raise_error(name, ierror, {{"x", vx}, {"y", vy}, {n1, py::float_(p1)}, {n2, py::float_(p2)}});
    return py::make_tuple(p1, p2);
}



}  // namespace

void bind_statistics(py::module_& m) {
    using namespace pybind11::literals;
    m.def("qvmean", [](py::handle x) { return reduce<float, float, qvmean>("qvmean", x); }, "x"_a, doc::qvmean);
    m.def("qvdmea", [](py::handle x) { return reduce<double, double, qvdmea>("qvdmea", x); }, "x"_a, doc::qvdmea);
    m.def("qvimea", [](py::handle x) { return reduce<int, float, qvimea>("qvimea", x); }, "x"_a, doc::qvimea);
    m.def("qvvari", [](py::handle x) { return reduce<float, float, qvvari>("qvvari", x); }, "x"_a, doc::qvvari);
    m.def("qvdvar", [](py::handle x) { return reduce<double, double, qvdvar>("qvdvar", x); }, "x"_a, doc::qvdvar);
    m.def("qvivar", [](py::handle x) { return reduce<int, float, qvivar>("qvivar", x); }, "x"_a, doc::qvivar);

    m.def("qvlmts", [](py::handle x) { return limits<float, qvlmts>("qvlmts", x); }, "x"_a, doc::qvlmts);
    m.def("qvilmt", [](py::handle x) { return limits<int, qvilmt>("qvilmt", x); }, "x"_a, doc::qvilmt);

    // The four times start at 0 and are returned only on success; a failure raises with the code
    // alone.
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
    }, "isign"_a, "x"_a, doc::qvrftm);

    m.def("qvrand", [](int iseed) {
        // The call is a statement of its own so that the seed is read after it, and the pair holds
        // the seed as the routine left it. Pass that value to the next call to continue the
        // sequence.
        float r = qvrand(iseed);
        return std::make_pair(r, iseed);
    }, "iseed"_a, py::call_guard<py::gil_scoped_release>(), doc::qvrand);

    m.def("qvgram", [](int N, int L) {
        // table checks the size before anything is allocated; L = 3 gives a 4 by 4 array. The
        // routine has no error code to report.
        Mat<float> A = table("qvgram", L);
        float* p = A.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvgram(N, L, p);
        }
        return A;
    }, "N"_a, "L"_a, doc::qvgram);

    m.def("qvorth", [](py::handle x, int L) {
        Vec<float> v = in_vec<float>("qvorth", "x", x);
        int N = static_cast<int>(v.size());
        // With L = 3, four points are enough and three are not.
        bool valid = N > 0 && L > 0 && N > L;  // otherwise nothing is written
        // An invalid L is not used as a size, so the routine still runs on a one-element table and
        // reports its own error code, and a huge L does not fail here first.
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
        // Only code 4 attaches c and A to the exception.
        if (ierror == 4) raise_error("qvorth", ierror, {{"c", c}, {"A", A}});
        if (ierror != 0) raise_error("qvorth", ierror);
        return py::make_tuple(std::move(c), std::move(A));
    }, "x"_a, "L"_a, doc::qvorth);

    m.def("qvstir", [](int L) {
        Mat<float> A = table("qvstir", L);
        float* p = A.mutable_data();
        {
            py::gil_scoped_release nogil;
            qvstir(L, p);
        }
        return A;
    }, "L"_a, doc::qvstir);

    // Works like qvorth with an extra array b, of the same length as c, and an evaluation argument
    // T that is handed straight to the routine.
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
        // Code 4 attaches all three arrays, b included.
        if (ierror == 4) raise_error("qvpoly", ierror, {{"b", b}, {"c", c}, {"A", A}});
        if (ierror != 0) raise_error("qvpoly", ierror);
        // Unlike qvorth, A is left out of the normal result and appears only on the failures
        // above.
        return py::make_tuple(std::move(b), std::move(c));
    }, "T"_a, "x"_a, "L"_a, doc::qvpoly);

    // Does not go through fit because neither record is modified: both are read through const
    // pointers and no copy is needed.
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
        // Every failure carries slope and icept, which start at 0 and hold whatever the routine
        // stored.
        if (ierror != 0) raise_error("qvline", ierror, {{"slope", py::float_(slope)}, {"icept", py::float_(icept)}});
        return py::make_tuple(slope, icept);
    }, "x"_a, "y"_a, doc::qvline);

    m.def("qvexpf", [](py::handle x, py::handle y) {
        // The two names follow the order of the routine's outputs, and that order differs between
        // the fits: base then scale here, scale then power in qvpwrf, rate then scale in qvxexp.
        return fit("qvexpf", x, y, false, "base", "scale", [](float* px, float* pyv, int N, float& a, float& b, int& e) {
            qvexpf(px, pyv, N, a, b, e);
        });
    }, "x"_a, "y"_a, doc::qvexpf);

    m.def("qvpwrf", [](py::handle x, py::handle y) {
        // True because this routine replaces x as well as y, so both have to be copies.
        return fit("qvpwrf", x, y, true, "scale", "power", [](float* px, float* pyv, int N, float& a, float& b, int& e) {
            qvpwrf(px, pyv, N, a, b, e);
        });
    }, "x"_a, "y"_a, doc::qvpwrf);

    m.def("qvxexp", [](py::handle x, py::handle y) {
        return fit("qvxexp", x, y, false, "rate", "scale", [](float* px, float* pyv, int N, float& a, float& b, int& e) {
            qvxexp(px, pyv, N, a, b, e);
        });
    }, "x"_a, "y"_a, doc::qvxexp);

    m.def("qverf", [](float x) { return qverf(x); }, "x"_a, py::call_guard<py::gil_scoped_release>(), doc::qverf);

    // The C++ parameter is m_ because m is the module here; Python callers still write m.
    m.def("qvwlsh", [](int m_, int i, int j) { return qvwlsh(m_, i, j); }, "m"_a, "i"_a, "j"_a,
          py::call_guard<py::gil_scoped_release>(), doc::qvwlsh);

    m.def("qvdecm", [](py::handle x, float ratio) {
        // The routine decimates within its input array, so it is given a copy.
        Vec<float> v = copy_vec<float>("qvdecm", "x", x);
        // An empty record would make N equal to -1; one element gives N = 0, the smallest last
        // index.
        need_min_len("qvdecm", "x", v.size(), 1);
        int N = static_cast<int>(v.size()) - 1;
        float* p = v.mutable_data();
        int Ni = 0, ierror = 0;
        {
            py::gil_scoped_release nogil;
            qvdecm(p, N, ratio, Ni, ierror);
        }
        if (ierror != 0) raise_error("qvdecm", ierror);
        // Ni is the last index of the shortened record, so Ni + 1 elements are kept: Ni = 4
        // returns 5 values.
        return py::make_tuple(shrink(std::move(v), static_cast<py::ssize_t>(Ni) + 1), Ni);
    }, "x"_a, "ratio"_a, doc::qvdecm);
}

}  // namespace qvpy
