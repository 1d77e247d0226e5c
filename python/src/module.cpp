// The qvdsp Python module: the exception type, the error messages, the argument checks,
// and the module definition that gathers every family's bindings.
#include "binding.hpp"
#include "docstrings.hpp"

#include <array>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#if PY_VERSION_HEX < 0x03090000
// Python 3.9 made this call public; older versions have the same function only under the
// underscored name. forward uses the public spelling throughout.
#define PyObject_Vectorcall _PyObject_Vectorcall
#endif

#ifndef QVDSP_VERSION
// Fallback for a build that passes no version; it ends up in the module's __version__.
#define QVDSP_VERSION "0"
#endif

namespace qvpy {

// Both types are null until the module body creates them, so nothing may raise or warn through
// them before that. Each pointer keeps its own reference for the life of the process, beside the
// one the module holds.
PyObject* error_type = nullptr;
PyObject* early_stop_type = nullptr;

std::string error_message(const char* routine, int code) { return doc::error_message(routine, code); }

namespace {

// An instance of type with the routine, the code and the outputs as attributes.
py::object report(PyObject* type, const std::string& msg, const char* routine, int code,
                  std::initializer_list<std::pair<const char*, py::object>> outputs) {
    // Calling the type as Python code would makes the message the exception's argument, so str()
    // of the instance gives it back.
    py::object exc = py::reinterpret_borrow<py::object>(type)(msg);
    exc.attr("routine") = routine;
    exc.attr("code") = code;
    py::dict out;
    for (const auto& [name, value] : outputs) {
        out[name] = value;
        // Outputs are set after routine and code, so an output with one of those names would
        // replace the attribute. Keep output names distinct from them.
        exc.attr(name) = value;
    }
    exc.attr("outputs") = out;
    return exc;
}

}  // namespace

// Leaves by a C++ exception and does not return. It creates Python objects, so the caller must
// hold the GIL again, which is why the bindings call it after the block that releases it.
void raise_error(const char* routine, int code,
                 std::initializer_list<std::pair<const char*, py::object>> outputs) {
    std::string msg = std::string(routine) + ": " + error_message(routine, code) + " (error " +
                      std::to_string(code) + ")";
    py::object exc = report(error_type, msg, routine, code, outputs);
    // The instance has to be pending before the throw, because error_already_set takes over
    // whatever error Python currently has set. Setting the instance rather than a string keeps its
    // attributes.
    PyErr_SetObject(error_type, exc.ptr());
    throw py::error_already_set();
}

// Returns normally when the warning is only shown or ignored. If the user's filters turn it into
// an error, the Python call throws here and the caller never gets to return its result.
void warn_early_stop(const char* routine, int code,
                     std::initializer_list<std::pair<const char*, py::object>> outputs) {
    std::string msg = std::string(routine) + ": " + error_message(routine, code) + " (code " +
                      std::to_string(code) + "); the result is the last completed order";
    // An instance is passed to warn, not a string, so the warning carries the routine, code and
    // outputs, and its category follows from its class.
    py::object w = report(early_stop_type, msg, routine, code, outputs);
    // stacklevel 1 is the caller's line: this function is not a Python frame.
    py::module_::import("warnings").attr("warn")(w, py::arg("stacklevel") = 1);
}

// Replaces each %s in turn by the next argument. A %s with no argument left is copied as it
// stands, and surplus arguments are ignored: "%s of %s" with the single argument "a" gives "a of
// %s". There is no escape for a literal %s.
std::string fmt(const char* f, std::initializer_list<const char*> args) {
    std::string out;
    auto it = args.begin();
    for (const char* p = f; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && it != args.end()) {
            out += *it++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void type_error(const std::string& msg) { throw py::type_error(msg); }
void value_error(const std::string& msg) { throw py::value_error(msg); }

// Guards the narrowing cast: 2147483647 elements pass, 2147483648 raise ValueError instead of
// wrapping to a negative count. Only the upper end is tested, since an array's size is not
// negative.
int int_size(const char* routine, const char* name, py::ssize_t n) {
    if (n > INT_MAX)
        value_error(std::string(routine) + ": " + name + " has " + std::to_string(n) +
                    " elements, more than the routine's sizes can count (" + std::to_string(INT_MAX) + ")");
    return static_cast<int>(n);
}

int int_arg(const char* routine, const char* name, py::handle obj) {
    // PyNumber_Index takes Python ints and objects with __index__, such as numpy integers, but
    // refuses floats, so 3.0 is an error and is not silently truncated.
    PyObject* i = PyNumber_Index(obj.ptr());
    if (!i) {
        // Python's own error is dropped first, because the message below calls back into Python
        // and a different exception replaces it.
        PyErr_Clear();
        type_error(std::string(routine) + ": " + name + " must be an integer, got " +
                   std::string(py::str(py::type::handle_of(obj).attr("__name__"))));
    }
    // For a value beyond 64 bits the conversion returns -1 and sets overflow. The -1 alone would
    // pass the range test, so the flag has to be tested with it.
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(i, &overflow);
    Py_DECREF(i);
    if (overflow != 0 || v < INT_MIN || v > INT_MAX)
        value_error(std::string(routine) + ": " + name + " must be in the int32 range (" + std::to_string(INT_MIN) +
                    ".." + std::to_string(INT_MAX) + "), got " + std::string(py::str(obj)));
    return static_cast<int>(v);
}

namespace {
// Set once when the module loads and held from then on; while it is null, refuse_masked lets
// everything through.
PyObject* masked_array_type = nullptr;
}

// Must see the caller's original object: once as_numeric has converted it to a plain array, the
// mask and the type that reveals it are gone.
void refuse_masked(const char* routine, const char* name, py::handle obj) {
    if (masked_array_type && PyObject_IsInstance(obj.ptr(), masked_array_type) == 1)
        type_error(std::string(routine) + ": " + name +
                   " is a masked array, whose mask would be ignored: pass " + name + ".compressed() (the "
                   "unmasked values) or " + name + ".filled(value)");
}

// kinds lists the accepted numpy dtype kind letters, and target is only wording for the message.
// The array comes back in its own dtype, so a caller can still inspect the values, as
// check_int32_range does, before narrowing them.
py::array as_numeric(const char* routine, const char* name, py::handle obj, const char* kinds,
                     const char* target) {
    refuse_masked(routine, name, obj);
    // numpy would wrap None in an object array, and the complaint would then be about a dtype the
    // caller never wrote.
    if (obj.is_none()) type_error(std::string(routine) + ": " + name + " must be an array of numbers, got None");
    py::array a = py::array::ensure(obj);
    if (!a) {
        PyErr_Clear();
        type_error(std::string(routine) + ": " + name + " must be an array of numbers");
    }
    // An empty list arrives as float64; with no values there is nothing to lose.
    char kind = a.dtype().kind();
    // With kinds "biu", [1.5] has kind f and is refused, while [] also has kind f but passes
    // because its size is 0. An empty array of strings is still refused, as its kind is not among
    // the numeric letters.
    if (!std::strchr(kinds, kind) && !(a.size() == 0 && std::strchr("biufc", kind)))
        type_error(std::string(routine) + ": " + name + " must convert to " + target + ", got dtype " +
                   std::string(py::str(a.dtype())));
    return a;
}

// Has to run on the source array before conversion to int32, because the cast would wrap silently:
// the uint32 value 4294967295 would become -1.
void check_int32_range(const char* routine, const char* name, const py::array& src) {
    // The empty case returns here because numpy's min and max raise an error on an array without
    // elements.
    if (py::isinstance<py::array_t<int>>(src) || src.size() == 0) return;
    // Types narrower than four bytes, and int32 itself, cannot leave the range and need no scan. A
    // uint32 array is also four bytes wide but can, so it goes on to the comparison.
    if (src.dtype().itemsize() < 4 || (src.dtype().kind() == 'i' && src.dtype().itemsize() == 4)) return;
    // Compared as Python integers, which hold every uint64 and int64 value.
    py::module_ np = py::module_::import("numpy");
    // The two extremes decide for the whole array. item() turns the numpy scalar into a Python
    // integer: a uint32 maximum of 3000000000 stays that number and is refused against 2147483647.
    py::int_ lo(np.attr("min")(src).attr("item")()), hi(np.attr("max")(src).attr("item")());
    if (lo < py::int_(INT_MIN) || hi > py::int_(INT_MAX))
        value_error(std::string(routine) + ": " + name + " has values outside the int32 range");
}

// For routines that take one length for several arrays: without an exact match, the routine would
// read past the end of the shorter one.
void need_len(const char* routine, const char* name, py::ssize_t got, py::ssize_t want) {
    if (got != want)
        value_error(std::string(routine) + ": " + name + " must have " + std::to_string(want) +
                    " elements, got " + std::to_string(got));
}

void need_min_len(const char* routine, const char* name, py::ssize_t got, py::ssize_t want) {
    if (got < want)
        value_error(std::string(routine) + ": " + name + " must have at least " + std::to_string(want) +
                    " elements, got " + std::to_string(got));
}

void need_shape(const char* routine, const char* name, const py::array& a, py::ssize_t rows,
                py::ssize_t cols) {
    // ndim is tested first because asking a 1-D array for shape(1) throws pybind11's index error,
    // which would hide the message below.
    if (a.ndim() != 2 || a.shape(0) != rows || a.shape(1) != cols)
        value_error(std::string(routine) + ": " + name + " must have shape (" + std::to_string(rows) + ", " +
                    std::to_string(cols) + "), got " + std::string(py::str(py::tuple(a.attr("shape")))));
}

namespace {

// The functions the module defines, with what their failures need: pybind11's record of
// each parameter, and the storage of the replacing function's method definition.
struct Param {
    // A type that the signature does not reveal is stored as object, and diagnose then leaves that
    // argument unchecked.
    std::string name, type;  // the C++ type as pybind11 names it: int, float, bool, handle, object
    bool has_default;
};

// Entries must not move or change their strings once published: def points into name and doc, and
// the Python function object points at def.
struct Routine {
    std::string name;
    PyObject* impl;  // a reference kept for the life of the process
    std::vector<Param> params;
    // For qvmask(x, iwindo, *, inplace=False) this is 2, so a third positional argument is too
    // many.
    std::size_t npos;  // the leading parameters that may be passed by position
    std::string doc;
    // CPython keeps a pointer to this definition and does not copy it, so it must live as long as
    // the function.
    PyMethodDef def;
};

// Never destroyed: the functions refer to their definitions until the process ends.
std::deque<Routine>& routines = *new std::deque<Routine>;

// Keywords of scipy.signal and the parameters that play their part here.
constexpr std::pair<const char*, const char*> kScipyNames[] = {
    {"nperseg", "M"}, {"noverlap", "ovrlap"}, {"window", "iwindo"}, {"zi", "px"}, {"numtaps", "L"},
};

// The refusal pybind11 gives for arguments it cannot convert, in plain terms: which
// argument, and what it takes. Empty when none is found (the original error then stands).
std::pair<PyObject*, std::string> diagnose(const Routine& r, PyObject* const* args, Py_ssize_t nargs,
                                           PyObject* kwnames) {
    // Replays the argument binding in stages: positional count, keyword names, missing arguments,
    // then the value of each argument. The first problem found is the one reported, so the later
    // stages can rely on the earlier ones having passed.
    const std::string who = r.name + ": ";
    std::string names;
    for (const Param& p : r.params) names += (names.empty() ? "" : ", ") + p.name;
    // One slot per parameter, in declaration order; null means not passed. The references are
    // borrowed from the caller's argument array.
    std::vector<PyObject*> bound(r.params.size(), nullptr);
    // This has to precede the copy below, which writes one slot per positional argument and would
    // otherwise run past the end of bound.
    if (static_cast<std::size_t>(nargs) > r.npos)
        return {PyExc_TypeError, who + "takes at most " + std::to_string(r.npos) + " positional arguments, got " +
                                     std::to_string(nargs) + " (arguments: " + names + ")"};
    for (Py_ssize_t i = 0; i < nargs; ++i) bound[i] = args[i];
    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    for (Py_ssize_t k = 0; k < nkw; ++k) {
        std::string key = py::str(PyTuple_GET_ITEM(kwnames, k));
        std::size_t j = 0;
        while (j < r.params.size() && r.params[j].name != key) ++j;
        // Reaching the end of the list means that no parameter has this name. The fixed table is
        // consulted first: window given to qvmask suggests iwindo. Only then is spelling compared.
        if (j == r.params.size()) {
            // scipy.signal's name for a parameter of this routine, else the nearest name,
            // compared without case (m for M).
            for (const auto& [theirs, ours] : kScipyNames)
                for (const Param& p : r.params)
                    if (key == theirs && p.name == ours)
                        return {PyExc_TypeError, who + "no argument named '" + key + "'; the nearest is '" + ours +
                                                     "' (arguments: " + names + ")"};
            py::list choices;
            for (const Param& p : r.params) choices.append(py::str(p.name).attr("lower")());
            // One match with a cutoff of 0.0 gives the closest name however poor the likeness, so
            // the result is empty only when the routine has no parameters.
            py::list near = py::module_::import("difflib").attr("get_close_matches")(
                py::str(key).attr("lower")(), choices, 1, 0.0);
            std::string hint;
            // choices has the same order as the parameters, so the index of the lowercase match
            // recovers the real spelling: m matches the lowercased M and the hint says M.
            for (std::size_t i = 0; i < r.params.size() && !near.empty(); ++i)
                if (choices[i].equal(near[0])) {
                    hint = "; the nearest is '" + r.params[i].name + "'";
                    break;
                }
            return {PyExc_TypeError, who + "no argument named '" + key + "'" + hint + " (arguments: " + names + ")"};
        }
        if (bound[j]) return {PyExc_TypeError, who + "got " + key + " both by position and as a keyword"};
        // Vectorcall puts keyword values directly after the positional ones, in the order of
        // kwnames.
        bound[j] = args[nargs + k];
    }
    for (std::size_t j = 0; j < r.params.size(); ++j)
        if (!bound[j] && !r.params[j].has_default)
            return {PyExc_TypeError, who + "missing argument " + r.params[j].name + " (arguments: " + names + ")"};
    // Only int, float and bool are checked. Handle and object parameters accept any Python object,
    // so they cannot be the cause of the refusal.
    for (std::size_t j = 0; j < r.params.size(); ++j) {
        if (!bound[j]) continue;
        py::handle v(bound[j]);
        const Param& p = r.params[j];
        std::string got = py::str(py::type::handle_of(v).attr("__name__"));
        if (p.type == "int") {
            // Same rule as int_arg, but the outcome is returned as a pair, not thrown: TypeError
            // for a non-integer, ValueError for an integer that does not fit, such as 2**40.
            PyObject* i = PyNumber_Index(v.ptr());
            if (!i) {
                PyErr_Clear();
                return {PyExc_TypeError, who + p.name + " must be an integer, got " + got + " " +
                                             std::string(py::repr(v))};
            }
            int overflow = 0;
            long long x = PyLong_AsLongLongAndOverflow(i, &overflow);
            Py_DECREF(i);
            if (overflow != 0 || x < INT_MIN || x > INT_MAX)
                return {PyExc_ValueError, who + p.name + " must be in the int32 range (" + std::to_string(INT_MIN) +
                                              ".." + std::to_string(INT_MAX) + "), got " + std::string(py::repr(v))};
        } else if (p.type == "float") {
            // -1.0 is both a legitimate value and the failure result, so only a pending Python
            // error tells them apart.
            if (PyFloat_AsDouble(v.ptr()) == -1.0 && PyErr_Occurred()) {
                PyErr_Clear();
                return {PyExc_TypeError, who + p.name + " must be a real number, got " + got};
            }
        } else if (p.type == "bool") {
            // pybind11 takes True, False, None, and whatever defines truth as a number.
            bool ok = v.ptr() == Py_True || v.ptr() == Py_False || v.is_none();
            PyNumberMethods* nb = Py_TYPE(v.ptr())->tp_as_number;
            // The number 1 has nb_bool and passes, whereas the string "yes" has none and is
            // refused. A negative result means the object's own truth test failed.
            if (!ok && nb && nb->nb_bool) ok = nb->nb_bool(v.ptr()) >= 0;
            // A failed truth test leaves its error set; it is cleared so that it cannot leak into
            // the Python calls that follow.
            PyErr_Clear();
            if (!ok) return {PyExc_TypeError, who + p.name + " must be True or False, got " + got};
        }
    }
    // The null type tells forward to restore pybind11's original error.
    return {nullptr, std::string()};
}

// A successful call costs one extra hop. The arguments are examined only after pybind11 has
// refused them, so diagnose never has to decide whether a call is valid.
PyObject* forward(const Routine& r, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* res = PyObject_Vectorcall(r.impl, args, nargs, kwnames);
    // Errors of other types go through untouched, including qvdsp.Error, which derives from
    // ValueError.
    if (res || !PyErr_ExceptionMatches(PyExc_TypeError)) return res;
    try {
        // Takes the pending error away from Python, so that the Python calls below start with none
        // set. Each path that keeps the original has to restore it.
        py::error_already_set e;
        std::string msg = py::str(e.value());
        // A starts-with test that picks out pybind11's own refusal. A TypeError from the bindings,
        // such as "qvmask: x must be an array of numbers", begins differently and is restored
        // unchanged.
        if (msg.rfind(r.name + "(): incompatible function arguments", 0) != 0) {
            e.restore();
            return nullptr;
        }
        auto [type, text] = diagnose(r, args, nargs, kwnames);
        if (!type) {
            e.restore();
            return nullptr;
        }
        PyErr_SetString(type, text.c_str());
    } catch (py::error_already_set& e) {
        // Python calls this function through a C interface, so no C++ exception may escape. Each
        // handler leaves a Python error set, and the null return then reports it.
        e.restore();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    return nullptr;
}

using Fast = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

// Every replaced function receives the same module object as its first argument, which cannot tell
// the routines apart. The routine's index is therefore compiled into the function itself, one
// instance per index.
template <std::size_t I>
PyObject* trampoline(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // PyVectorcall_NARGS removes the flag bit a vectorcall count may carry, so forward gets a
    // plain count.
    return forward(routines[I], args, PyVectorcall_NARGS(nargs), kwnames);
}

template <std::size_t... I>
constexpr std::array<Fast, sizeof...(I)> trampolines(std::index_sequence<I...>) {
    return {&trampoline<I>...};
}

// 96 is the limit on wrapped functions. Going over it makes the import fail in finish_functions,
// so raise it when adding routines beyond that.
constexpr auto kTrampolines = trampolines(std::make_index_sequence<96>());

// The C++ types of a pybind11 signature "(x: handle, M: int = 0, *, inplace: bool = False) -> tuple".
std::vector<std::pair<std::string, std::string>> signature_types(const std::string& sig) {
    std::vector<std::pair<std::string, std::string>> out;
    // The last arrow is searched for, so a closing parenthesis inside a default value does not end
    // the list early.
    std::size_t end = sig.rfind(") -> ");
    std::string body = sig.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    std::size_t pos = 0;
    while (pos < body.size()) {
        // A default containing a comma is cut in two: (1, 2) leaves the piece "2)", which has no
        // colon and is dropped below, while the parameter's type has already been read.
        std::size_t comma = body.find(", ", pos);
        std::string item = body.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? body.size() : comma + 2;
        std::size_t colon = item.find(": ");
        if (colon == std::string::npos) continue;  // "*" or "/"
        std::size_t eq = item.find(" = ", colon);
        // For "M: int = 0" the colon is at 1 and the equals part at 6, so the type is the 3
        // characters from position 3: int.
        out.emplace_back(item.substr(0, colon), item.substr(colon + 2, eq == std::string::npos ? std::string::npos
                                                                                                 : eq - colon - 2));
    }
    return out;
}

}  // namespace

void finish_functions(py::module_& m) {
    // pybind11's functions have the same Python type as len, which gives a way to recognise them
    // below.
    py::object builtin = py::reinterpret_borrow<py::object>(py::module_::import("builtins").attr("len").get_type());
    // A snapshot of the names, because the loop assigns to the same module dictionary.
    py::list keys = py::list(m.attr("__dict__").attr("keys")());
    for (py::handle key : keys) {
        std::string name = py::str(key);
        py::object f = m.attr(key);
        // Passes over Error, EarlyStop and the double-underscore entries, and any qv name that is
        // not a builtin function.
        if (name.rfind("qv", 0) != 0 || !f.get_type().is(builtin)) continue;
        // pybind11 keeps its record of a function in a capsule stored as the function's self;
        // anything without one is not its work and stays as it is.
        py::handle self(PyCFunction_GET_SELF(f.ptr()));
        if (!self || !PyCapsule_CheckExact(self.ptr())) continue;
        auto* rec = py::reinterpret_borrow<py::capsule>(self).get_pointer<py::detail::function_record>();
        // diagnose describes a single parameter list, so a name with several overloads keeps
        // pybind11's function and message.
        if (!rec || rec->next) continue;  // one overload per name
        // Tested before the entry is added, so the table index used below stays in range. A 97th
        // function stops the import.
        if (routines.size() == kTrampolines.size())
            throw std::runtime_error("qvdsp: more functions than the module's trampolines; raise their count");
        Routine& r = routines.emplace_back();
        r.name = name;
        // The extra reference keeps pybind11's function alive after the module attribute is
        // overwritten at the end of the loop; forward calls it from then on.
        r.impl = f.inc_ref().ptr();
        r.npos = rec->nargs_pos;
        auto types = signature_types(rec->signature ? rec->signature : "");
        std::string text;
        for (std::size_t j = 0; j < rec->args.size(); ++j) {
            const auto& a = rec->args[j];
            // A parameter without a default has a null value handle here.
            Param p{a.name, "object", static_cast<bool>(a.value)};
            for (const auto& [n, t] : types)
                if (n == p.name) p.type = t;
            if (j > 0) text += ", ";
            // Puts the star before the first keyword-only parameter. For qvmask the text grows
            // from "x, iwindo" to "x, iwindo, *, inplace=False".
            if (j == r.npos) text += "*, ";
            text += p.name;
            if (a.value) text += "=" + std::string(py::repr(a.value));
            r.params.push_back(p);
        }
        // "name(signature)\n--\n\n" before the docstring is CPython's text signature: the
        // function's __text_signature__, which inspect.signature reads; __doc__ is the rest.
        r.doc = name + "(" + text + ")\n--\n\n" + (rec->doc ? rec->doc : "");
        // Taken only now that name and doc are final, since a later change to either string could
        // leave these pointers dangling.
        r.def.ml_name = r.name.c_str();
        // The entry was just appended, so its index is size minus one, the very index its
        // trampoline looks up. The cast hides the four-argument form, and the flags on the next
        // line make CPython call it correctly.
        r.def.ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(kTrampolines[routines.size() - 1]));
        r.def.ml_flags = METH_FASTCALL | METH_KEYWORDS;
        r.def.ml_doc = r.doc.c_str();
        py::object g = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&r.def, m.ptr(), m.attr("__name__").ptr()));
        if (!g) throw py::error_already_set();
        // Overwrites pybind11's function under the same name, so callers reach the routine only
        // through the trampoline.
        m.attr(key) = g;
    }
}

}  // namespace qvpy

// The order below matters: exception types first, then the bindings, then finish_functions, which
// can only wrap what is already in the module.
PYBIND11_MODULE(qvdsp, m) {
    using namespace qvpy;
    m.doc() = R"(qvdsp: the qvdsp signal-processing library from Python.

Every routine of the C++ library is a function of the same name, with the C++
parameter names as keywords. Sizes that follow from an array's length (N, Lx, L, ...)
are not passed; work arrays are made here.

Arrays in: any array-like of numbers, converted (as numpy.asarray with the target
dtype would, never writing the caller's array) to the routine's element type:
float32 for Real, float64 for the 64-bit twins, complex64/complex128 for Complex,
int32 for Integer. Booleans and integers convert to every number type, floats to
floats and complex; complex to a real type and floats to int32 are refused
(TypeError), and integers outside the int32 range raise ValueError. Section
arrays and matrices are 2-D (row, section) or (row, column) arrays.

Results: new numpy arrays, a tuple (arrays first, then scalar outputs, in the C++
order) where a routine has several outputs. Filters take their state (past inputs
and outputs) as arguments and return the new state, so a record filtered in pieces
gives the output of one call.

Errors: a nonzero error code raises qvdsp.Error (a ValueError) with .routine,
.code, a message, and the outputs the routine defines on that failure (as
attributes and in .outputs). A code that means the routine stopped early with a
usable result (qvlevs, qvdurb: code 3) returns the result and warns qvdsp.EarlyStop.
An argument of the wrong dtype, dimensions, length or contiguity raises TypeError
or ValueError before the routine runs.

The GIL is released while a routine runs, so threads run routines in parallel.)";
    m.attr("__version__") = QVDSP_VERSION;
    // Each docstring starts with the call in Python terms; pybind11's own C++-typed
    // signature line would repeat it.
    py::options options;
    // The setting lasts as long as the options object, which here covers every bind call below.
    options.disable_function_signatures();

    error_type = PyErr_NewExceptionWithDoc(
        "qvdsp.Error",
        "A qvdsp routine returned a nonzero error code.\n\n"
        "Attributes: routine (its name), code (the error code), outputs (a dict of the\n"
        "outputs the routine defines on that failure, also set as attributes).",
        PyExc_ValueError, nullptr);
    if (!error_type) throw py::error_already_set();
    m.add_object("Error", py::handle(error_type));

    // Both a RuntimeWarning and a qvdsp.Error: under warnings.simplefilter("error") the
    // warning is raised and caught as the routine's error, as before.
    py::tuple bases = py::make_tuple(py::handle(PyExc_RuntimeWarning), py::handle(error_type));
    // Needs error_type to exist already, since that is one of the two bases.
    early_stop_type = PyErr_NewExceptionWithDoc(
        "qvdsp.EarlyStop",
        "A qvdsp routine stopped early with a usable result, which it returned.\n\n"
        "Issued as a warning (a RuntimeWarning); also a qvdsp.Error, so that with\n"
        "warnings.simplefilter(\"error\") it is raised and caught as the routine's error.\n"
        "Attributes: routine, code, outputs (a dict of the results, also set as attributes).",
        bases.ptr(), nullptr);
    if (!early_stop_type) throw py::error_already_set();
    m.add_object("EarlyStop", py::handle(early_stop_type));

    // release() gives up ownership without dropping the reference, so the type stays valid for
    // every later refuse_masked call.
    masked_array_type = py::object(py::module_::import("numpy.ma").attr("MaskedArray")).release().ptr();

    bind_transforms(m);
    bind_spectra(m);
    bind_design(m);
    bind_filters(m);
    bind_estimation(m);
    bind_statistics(m);
    // Must stay last: a function bound after this would keep pybind11's own refusal message.
    finish_functions(m);
}
