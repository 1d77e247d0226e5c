"""The reference pages (reStructuredText) made from docs/reference/*.toml: a page per
routine, a page per group, the numpy/scipy table; the hand-written guides of docs/site are
copied beside them. Used by tools/docgen.py --rst DIR."""
import re
import shutil
from pathlib import Path

import docgen_entries

SITE = docgen_entries.ROOT / "docs/site"
FIGURES = "_figures"


def esc(s):
    """Text for a table cell or a paragraph: reST markup characters taken literally."""
    s = s.replace("\\", "\\\\")
    return re.sub(r"([*`|_])", r"\\\1", s)


def para(text):
    """Text whose line breaks matter (formulas on their own lines) as a line block."""
    lines = docgen_entries.text_lines(text)
    if len(lines) > 1 and any(ln.startswith(" ") for ln in lines):
        return ["| " + esc(ln) if ln.strip() else "|" for ln in lines]
    return [esc(ln) for ln in lines]


def code(lang, text, n=0):
    pad = " " * n
    out = [f"{pad}.. code-block:: {lang}", ""]
    out += [f"{pad}   {ln}" if ln else "" for ln in text.rstrip("\n").split("\n")]
    return out + [""]


def cell(text):
    """A list-table cell: the lines joined by line blocks so that breaks stay."""
    lines = docgen_entries.text_lines(text)
    if not lines:
        return ["\\-"]
    return [esc(" ".join(ln.strip() for ln in lines))]


def list_table(header, rows, widths=None):
    out = [".. list-table::", "   :header-rows: 1"]
    if widths:
        out.append("   :widths: " + " ".join(str(w) for w in widths))
    out.append("")
    for r in [header] + rows:
        first = True
        for c in r:
            lines = c if isinstance(c, list) else [c]
            out.append(("   * - " if first else "     - ") + lines[0])
            out += ["       " + ln for ln in lines[1:]]
            first = False
    return out + [""]


def decl_text(d):
    """The declaration, one parameter per line when it is long (the page shows it beside
    the Python call)."""
    params = [f"{t} {n}" for t, n in d["params"]]
    one = f"{d['ret']} {d['name']}({', '.join(params)}) noexcept;"
    if len(one) <= 60:
        return one
    pad = " " * (len(d["name"]) + 1)
    return f"{d['ret']}\n{d['name']}(" + (",\n" + pad).join(params) + ") noexcept;"


def arg_text(e, a, entries):
    """An argument's words: its own, or those of the argument it shares them with, or the
    twin routine's (like = ...)."""
    if a.get("text"):
        return a["text"]
    if a.get("page_text"):
        return a["page_text"]
    if "with" in a:
        w = next((b for b in e["args"] if b["name"] == a["with"] or b.get("shown") == a["with"]), None)
        if w is not None:
            return arg_text(e, w, entries)
    like = entries.get(e.get("like", ""))
    if like:
        b = next((b for b in like["args"] if b["name"] == a["name"]), None)
        if b is not None:
            return arg_text(like, b, entries)
    return ""


def shared_notes(group, e):
    """The group's texts that speak of this routine by name (its contract is often stated
    once for several routines), other than the routine's own."""
    own = {e.get(k, "") for k in ("lead", "notes", "tail")}
    texts = [group["info"].get("intro", ""), group["info"].get("outro", "")]
    texts += [o.get(k, "") for o in group["routines"] for k in ("lead", "tail")]
    seen, out = set(), []
    for t in texts:
        if t and t not in own and t not in seen and re.search(rf"\b{e['name']}\b", t):
            seen.add(t)
            out.append(t)
    return out


def header_conditions(text, e):
    """The ierror text of the header cut into one part per code ("2 Lx+1 < 2M (y, nseg
    untouched); 3 ..."), when every listed code has exactly one part; else None."""
    text = " ".join(text.split())
    text = re.sub(r"^(staged|all-tests[^:]*):\s*", "", text)
    parts = {}
    for seg in re.split(r";\s+", text):
        m = re.match(r"^(\d+)\s+(.*)$", seg.strip())
        if m:
            if m.group(1) in parts:
                return None
            parts[m.group(1)] = m.group(2).rstrip(". ")
    labels = [c for c, _ in docgen_entries.error_rows(e)]
    if not labels or any(c not in parts for c in labels):
        return None
    return parts


def routine_page(e, d, entries, figures, group):
    name = e["name"]
    out = [f".. _{name}:", "", name, "=" * len(name), ""]
    summary = e.get("summary") or (entries[e["like"]]["summary"] if e.get("like") in entries else "")
    out += para(summary) + [""]
    py = e.get("python", {})
    out += list_table(["C++", "Python"], [[
        [".. code-block:: cpp", "", *["   " + ln for ln in decl_text(d).split("\n")]],
        [".. code-block:: python", "", "   " + py.get("signature", "(not bound)")],
    ]])
    # C++ arguments
    # arguments described together (shown = "x, y") share one row
    groups = []
    for a in e["args"]:
        lead = next((g for g in groups if "with" in a and (g[0]["name"] == a["with"] or g[0].get("shown") == a["with"])), None)
        if lead is not None and lead[0].get("dir") == a.get("dir"):
            lead.append(a)
        else:
            groups.append([a])
    rows = []
    for g in groups:
        a = g[0]
        text = "the error code: see Errors below" if a["name"] == "ierror" and e["errors"] else arg_text(e, a, entries)
        types = sorted({b["type"] for b in g})
        rows.append([", ".join(f"``{b['name']}``" for b in g), ", ".join(f"``{t}``" for t in types),
                     a.get("dir", ""), cell(text)])
    if rows:
        out += ["Arguments", "---------", ""]
        out += list_table(["name", "type", "direction", "extent and meaning"], rows, [10, 18, 10, 62])
    if d["ret"] != "void":
        out += ["Result", "------", "", f"Returns ``{d['ret']}``."]
        out += [""]
    if py.get("returns"):
        if d["ret"] == "void":
            out += ["Result", "------", ""]
        out += ["From Python: " + esc(" ".join(docgen_entries.text_lines(py["returns"])))] + [""]
    # errors
    if e["errors"]:
        out += ["Errors", "------", ""]
        order = {"staged": "The checks are staged: each code is stored just before its check, "
                           "and the first failing check returns.",
                 "all-tests": "The checks are all-tests: every check runs and the last failing one "
                              "decides the code."}.get(e.get("checks", ""), "")
        if order:
            out += [order, ""]
        ie = next((a for a in e["args"] if a["name"] == "ierror"), None)
        when = header_conditions(ie.get("text", "") if ie else "", e)
        if when:
            rows = [[f"{c}", esc(t), esc(when[c])] for c, t in docgen_entries.error_rows(e)]
            out += list_table(["code", "text (qv_error_text, the Python message)",
                               "when, and what is written (the header's words)"], rows, [8, 46, 46])
        else:
            rows = [[f"{c}", esc(t)] for c, t in docgen_entries.error_rows(e)]
            out += list_table(["code", "text (qv_error_text, the Python message)"], rows, [12, 88])
            if ie and ie.get("text"):
                out += ["In the header's words, with what is written on failure:", ""]
                out += ["   " + ln for ln in para(ie["text"])] + [""]
        if py.get("raises"):
            out += ["From Python, :class:`qvdsp.Error` carries the outputs: " +
                    esc(" ".join(docgen_entries.text_lines(py["raises"]))), ""]
    notes = [t for t in (e.get("lead", ""), e.get("notes", ""), e.get("tail", ""), e.get("contract", "")) if t]
    notes += shared_notes(group, e)
    if notes:
        out += ["Contract and notes", "------------------", ""]
        for t in notes:
            out += ["::", ""] + ["   " + ln for ln in docgen_entries.text_lines(t)] + [""]
    if e.get("numpy"):
        out += ["numpy/scipy equivalent", "----------------------", ""]
        out += code("python", e["numpy"])
    if name in figures:
        out += ["Figure", "------", "", f".. figure:: /{FIGURES}/{name}.png", "   :alt: " + figures[name], "",
                "   " + esc(figures[name]) + " (computed by the library when the pages were built)", ""]
    out += ["Examples", "--------", ""]
    if py.get("example"):
        out += ["Python:", ""] + py["example"].rstrip("\n").split("\n") + [""]
    cpp = e.get("cpp", {}).get("example")
    if cpp:
        out += ["C++:", ""] + code("cpp", cpp)
        if e["cpp"].get("output"):
            out += ["prints::", ""] + ["   " + ln for ln in e["cpp"]["output"].rstrip("\n").split("\n")] + [""]
    elif e.get("like") in entries and entries[e["like"]].get("cpp", {}).get("example"):
        out += [f"C++: see the example of :ref:`{e['like']}`.", ""]
    if e.get("see_also"):
        out += ["See also", "--------", "", ", ".join(f":ref:`{s}`" for s in e["see_also"]), ""]
    return "\n".join(out) + "\n"


def group_page(g, ginfo, names):
    title = g["title"]
    out = [f".. _group-{g['key']}:", "", title, "=" * len(title), ""]
    intro = docgen_entries.text_lines(ginfo.get("intro", ""))
    if intro:
        out += ["::", ""] + ["   " + ln for ln in intro] + [""]
    outro = docgen_entries.text_lines(ginfo.get("outro", ""))
    if outro:
        out += ["::", ""] + ["   " + ln for ln in outro] + [""]
    out += [".. toctree::", "   :maxdepth: 1", ""] + [f"   {n}" for n in names] + [""]
    return "\n".join(out)


def numpy_table(groups):
    rows = []
    for g in groups:
        for e in g["routines"]:
            eq = e.get("numpy", "").strip()
            cell_lines = []
            for ln in eq.split("\n"):
                cell_lines += ([""] if cell_lines else []) + [f"``{esc_lit(' '.join(ln.split()))}``"]
            rows.append([f":ref:`{e['name']}`", cell_lines if eq else "\\-"])
    return "\n".join(list_table(["routine", "numpy/scipy"], rows, [15, 85])) + "\n"


def esc_lit(s):
    return s.replace("`", "'")


def figure_list():
    import docgen_figures
    return docgen_figures.CAPTIONS


def write_pages(groups, out, hdr):
    out = Path(out)
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(SITE, out)
    shutil.copytree(SITE.parent / "examples", out / "_examples")
    decls = {d["name"]: d for g in hdr["groups"] for d in g["decls"]}
    entries = docgen_entries.by_name(groups)
    figures = figure_list()
    ref = out / "reference"
    ref.mkdir(exist_ok=True)
    index = ["Routines", "========", "",
             "A page per routine, grouped as ``qv.hpp`` groups them.", "",
             ".. toctree::", "   :maxdepth: 2", ""]
    for g in groups:
        names = [e["name"] for e in g["routines"]]
        (ref / f"{g['key']}.rst").write_text(group_page(g, g["info"], names))
        index.append(f"   {g['key']}")
        for e in g["routines"]:
            (ref / f"{e['name']}.rst").write_text(routine_page(e, decls[e["name"]], entries, figures, g))
    (ref / "index.rst").write_text("\n".join(index) + "\n")
    (ref / "numpy_table.inc").write_text(numpy_table(groups))
    return out
