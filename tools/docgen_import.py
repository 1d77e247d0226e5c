"""Reads the comments of qv.hpp back into the entries of docs/reference, for wording that
was edited in the header itself (tools/docgen.py --import-header): each routine's summary,
argument texts, notes, and the runs before and after it; the group's opening and closing
text. Everything else in an entry (errors, Python, examples) is kept. The entries are then
rewritten in the one layout this module writes, so --write afterwards gives the header back."""
import re
import tomllib

import docgen_entries

ARG_RE = re.compile(r"^  ([A-Za-z][\w.]*(?:, ?[A-Za-z][\w.]*)*)\s+(in/out|in|out|work)(?:\s+(.*))?$")


def parse_comment(name, lines):
    """(head, summary, args, notes) of a routine's comment: "name: summary" lines, then
    argument lines "  names  dir  text" with their indented continuations, then notes.
    None when the comment does not start with the routine's name."""
    if not lines:
        return None
    m = re.match(r"^([\w, ()]+?):\s+(.*)$", lines[0])
    if not m or name not in m.group(1):
        return None
    head = m.group(1) if m.group(1) != name else None
    summary, args, notes, state = [m.group(2)], [], [], "summary"
    for ln in lines[1:]:
        am = ARG_RE.match(ln)
        if am and state != "notes":
            args.append({"name": am.group(1), "dir": am.group(2), "text": [am.group(3)] if am.group(3) else []})
            state = "args"
        elif state == "summary":
            summary.append(ln)
        elif state == "args" and ln.startswith("   "):
            args[-1]["text"].append(ln.strip())
        else:
            state = "notes"
            notes.append(ln)
    return head, "\n".join(summary), args, "\n".join(notes)


def import_header(groups, hdr):
    """The entries with their C++ words taken from the parsed header."""
    entries = docgen_entries.by_name(groups)
    for g in hdr["groups"]:
        info = next(x["info"] for x in groups if x["key"] == g["key"])
        info["intro"] = "\n".join(g["intro"])
        info["outro"] = "\n".join(g["outro"])
        for d in g["decls"]:
            e = entries[d["name"]]
            parsed = parse_comment(d["name"], d["comment"])
            for k in ("head", "lead", "notes", "tail"):
                e.pop(k, None)
            if d["lead"]:
                e["lead"] = "\n".join(d["lead"])
            if d["tail"]:
                e["tail"] = "\n".join(d["tail"])
            if parsed is None:
                if d["comment"]:
                    e["notes"] = "\n".join(d["comment"])
                continue
            head, summary, args, notes = parsed
            if head:
                e["head"] = head
            e["summary"] = summary
            if notes:
                e["notes"] = notes
            shown = {}
            for a in args:
                shown[a["name"]] = a
            for a in e["args"]:
                key = a.get("shown", a["name"])
                if "with" in a:
                    continue
                if key in shown:
                    a["dir"] = shown[key]["dir"]
                    a["text"] = "\n".join(shown[key]["text"])
                elif a.get("text"):
                    a["text"] = ""  # no longer in the header
    return groups


# ---- the layout of the entry files ---------------------------------------------------------

def literal(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, list):
        return "[" + ", ".join(literal(x) for x in v) + "]"
    if "\n" in v or '"' in v or "\\" in v:
        if "'''" in v:
            raise SystemExit(f"docgen: a text holds ''': {v[:60]}")
        return "'''\n" + v + "'''" if "\n" in v else "'''" + v + "'''"
    return '"' + v + '"'


def table(prefix, d, out):
    subs = []
    for k, v in d.items():
        if isinstance(v, dict) or (isinstance(v, list) and v and isinstance(v[0], dict)):
            subs.append((k, v))
        else:
            out.append(f"{k} = {literal(v)}")
    out.append("")
    for k, v in subs:
        if isinstance(v, dict):
            out.append(f"[{prefix}.{k}]")
            table(f"{prefix}.{k}", v, out)
        else:
            for item in v:
                out.append(f"[[{prefix}.{k}]]")
                table(f"{prefix}.{k}", item, out)


def dump_group(g):
    path = g["path"]
    first = path.read_text().split("\n", 1)[0]
    out = [first, "[group]"]
    table("group", g["info"], out)
    order = ["head", "summary", "like", "lead", "notes", "tail", "checks", "see_also", "numpy"]
    for e in g["routines"]:
        fields = {k: e[k] for k in order if k in e}
        fields.update({k: v for k, v in e.items() if k not in fields and k not in ("name", "group")
                       and not (k in ("args", "errors") and not v)})
        out.append(f"[{e['name']}]")
        table(e["name"], fields, out)
    while out[-1] == "":
        out.pop()
    text = "\n".join(out) + "\n"
    tomllib.loads(text)  # what is written must read back
    return text
