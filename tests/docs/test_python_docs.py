"""The Python module's docstrings and stubs, both made from docs/reference: every example
in a docstring runs and prints what it shows; the stubs name every function of the module
with the docstring's parameters and pass mypy, which also refuses a call of a wrong type;
the call each docstring shows takes the parameters the binding takes."""
import doctest
import inspect
import shutil
import subprocess
import sys
from pathlib import Path

import numpy
import pytest

qvdsp = pytest.importorskip("qvdsp")
ROOT = Path(__file__).resolve().parents[2]
STUB = ROOT / "python/qvdsp-stubs/__init__.pyi"
NAMES = sorted(n for n in dir(qvdsp) if n.startswith("qv"))


@pytest.mark.parametrize("name", NAMES)
def test_docstring_example_runs(name):
    doc = getattr(qvdsp, name).__doc__
    for section in ("\nParameters\n----------\n", "\nReturns\n-------\n", "\nRaises\n------\n",
                    "\nExamples\n--------\n"):
        assert section in doc, (name, section)
    test = doctest.DocTestParser().get_doctest(doc, {"numpy": numpy, "qvdsp": qvdsp}, name, None, 0)
    assert test.examples, f"{name}: the docstring has no example"
    old = numpy.get_printoptions()
    numpy.set_printoptions(precision=4, suppress=True)
    try:
        runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
        runner.run(test, out=sys.stdout.write)
    finally:
        numpy.set_printoptions(**old)
    assert runner.failures == 0, f"{name}: its docstring example printed something else"


def test_error_message_is_the_library_text():
    with pytest.raises(qvdsp.Error) as info:
        qvdsp.qvpowr(numpy.zeros(64), M=3, iwindo=4, ovrlap=0.5)
    assert str(info.value) == "qvpowr: M is not a power of two, or is below 4 (error 3)"


def stub_functions():
    import ast
    tree = ast.parse(STUB.read_text())
    return {f.name: f for f in tree.body if isinstance(f, ast.FunctionDef)}


def test_every_function_has_a_stub_with_its_parameters():
    stubs = stub_functions()
    assert sorted(stubs) == NAMES
    for name in NAMES:
        sig = getattr(qvdsp, name).__doc__.split("\n", 1)[0]
        params = [p.strip().split("=")[0] for p in sig[sig.index("(") + 1:-1].split(",") if p.strip()]
        a = stubs[name].args
        got = [x.arg for x in a.posonlyargs + a.args] + (["*"] if a.kwonlyargs else []) + [x.arg for x in a.kwonlyargs]
        assert got == params, (name, got, params)


MYPY_OK = """
import numpy
import qvdsp
y, nseg = qvdsp.qvpowr(numpy.zeros(64), M=8, iwindo=4, ovrlap=0.5)
n: int = nseg
b, a = qvdsp.qviird(3, 1, 2, 2, 0.1, 0.2, 0.3, 0.4, 40.0)
out, px, py = qvdsp.qvcflt(b, a, numpy.zeros(10))
"""
MYPY_BAD = """
import qvdsp
qvdsp.qvpowr([1.0], M="eight", iwindo=4, ovrlap=0.5)
"""


def test_stubs_pass_mypy_and_refuse_a_wrong_call(tmp_path):
    if shutil.which("mypy") is None:
        pytest.skip("mypy not found (Debian: mypy)")
    (tmp_path / "stubs").mkdir()
    shutil.copy(STUB, tmp_path / "stubs" / "qvdsp.pyi")
    env = {"MYPYPATH": str(tmp_path / "stubs"), "PATH": "/usr/bin:/bin"}
    for name, text in (("ok.py", MYPY_OK), ("bad.py", MYPY_BAD)):
        (tmp_path / name).write_text(text)
    run = lambda f: subprocess.run(["mypy", "--strict", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                                    str(tmp_path / f)], capture_output=True, text=True, env=env)
    ok, bad = run("ok.py"), run("bad.py")
    assert ok.returncode == 0, ok.stdout + ok.stderr
    assert bad.returncode == 1 and 'incompatible type "str"' in bad.stdout, bad.stdout
    stub = subprocess.run(["mypy", "--strict", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                           str(tmp_path / "stubs" / "qvdsp.pyi")], capture_output=True, text=True, env=env)
    assert stub.returncode == 0, stub.stdout


def runtime_parameters(f):
    """The parameters the binding really takes, from pybind11's own account of them (the
    message of a call without arguments): names in order, '*' before keyword-only ones."""
    import re
    try:
        f()
    except TypeError as e:
        m = re.search(r"1\. \((.*)\) ->", str(e))
        if m:
            depth, cur, parts = 0, "", []
            for ch in m.group(1):
                depth += ch in "[(" and 1 or (ch in "])" and -1 or 0)
                if ch == "," and depth == 0:
                    parts.append(cur.strip())
                    cur = ""
                else:
                    cur += ch
            parts.append(cur.strip())
            return [p.split(":")[0].strip() for p in parts if p]
    return None


@pytest.mark.parametrize("name", NAMES)
def test_documented_signature_is_the_bindings(name):
    f = getattr(qvdsp, name)
    got = runtime_parameters(f)
    if got is None:
        pytest.skip(f"{name} can be called without arguments")
    sig = f.__doc__.split("\n", 1)[0]
    documented = [p.strip().split("=")[0] for p in sig[sig.index("(") + 1:-1].split(",") if p.strip()]
    assert got == documented, f"{name}: the binding takes {got}, its entry (docs/reference) says {documented}"
