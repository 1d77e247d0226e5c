"""The checks of tools/docgen.py: the committed files are those the entries make, and an
entry that disagrees with qv.hpp (missing, renamed, retyped, reordered) is refused."""
import copy
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import docgen_entries as docgen  # noqa: E402


@pytest.fixture(scope="module")
def state():
    return docgen.load_entries(), docgen.parse_header(docgen.HEADER.read_text())


def test_committed_files_are_up_to_date(state):
    groups, _ = state
    stale = [str(p.relative_to(ROOT)) for p, t in docgen.outputs(groups).items()
             if not p.exists() or p.read_text() != t]
    assert not stale, f"run tools/docgen.py --write: {stale}"


def test_entries_match_declarations(state):
    groups, hdr = state
    assert docgen.check_entries(groups, hdr) == []
    declared = [d["name"] for g in hdr["groups"] for d in g["decls"]]
    assert len(declared) == len(set(declared)) == len(docgen.by_name(groups))


def test_generation_is_idempotent(state):
    groups, _ = state
    header = docgen.render_header(docgen.HEADER.read_text(), groups)
    assert docgen.render_header(header, groups) == header


def mutated(groups, name, change):
    g2 = copy.deepcopy(groups)
    for g in g2:
        for i, e in enumerate(g["routines"]):
            if e["name"] == name:
                change(g["routines"], i, e)
    return g2


@pytest.mark.parametrize("what, change, expect", [
    ("missing entry", lambda rs, i, e: rs.pop(i), "has no entry"),
    ("renamed argument", lambda rs, i, e: e["args"][0].update(name="xx"), "differ from the declaration"),
    ("retyped argument", lambda rs, i, e: e["args"][0].update(type="double*"), "differ from the declaration"),
    ("reordered arguments", lambda rs, i, e: e["args"].reverse(), "differ from the declaration"),
    ("no error codes", lambda rs, i, e: e["errors"].clear(), "no error codes"),
    ("unknown see-also", lambda rs, i, e: e.update(see_also=["qvnone"]), "which is no routine"),
    ("Python parameter without entry", lambda rs, i, e: e["python"].update(signature="qvpowr(x, M, iwindo, ovrlap, zz)"),
     "zz has no python.params"),
])
def test_disagreement_is_refused(state, what, change, expect):
    groups, hdr = state
    problems = docgen.check_entries(mutated(groups, "qvpowr", change), hdr)
    assert any(expect in p for p in problems), (what, problems)


def test_error_texts_cover_every_listed_code(state):
    groups, _ = state
    cpp = docgen.render_error_text(groups)
    for e in docgen.by_name(groups).values():
        for err in e["errors"]:
            assert docgen.cstr(docgen.plain(err["text"])) in cpp


def test_wording_edited_in_the_header_comes_back_into_the_entries(state):
    import docgen_import
    groups, _ = state
    text = docgen.HEADER.read_text()
    edited = (text.replace("// qvpowr: averaged (Welch) power spectrum", "// qvpowr: Welch's averaged power spectrum")
                  .replace("//   Lx      in    index of the last sample\n", "//   Lx      in    highest index of x\n", 1))
    assert edited.count("Welch's averaged") == 1 and "highest index of x\n" in edited
    g2 = docgen_import.import_header(copy.deepcopy(groups), docgen.parse_header(edited))
    e = docgen.by_name(g2)["qvpowr"]
    assert e["summary"].startswith("Welch's averaged power spectrum")
    assert next(a for a in e["args"] if a["name"] == "Lx")["text"] == "highest index of x"
    assert docgen.render_header(edited, g2) == edited
    # and the entry files written from them read back to the same entries
    for g in g2:
        assert tomllib_loads(docgen_import.dump_group(g)).keys() == {"group", *(r["name"] for r in g["routines"])}


def tomllib_loads(text):
    import tomllib
    return tomllib.loads(text)
