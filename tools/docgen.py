#!/usr/bin/python3
"""Makes every text about the library's routines from one source, docs/reference/*.toml.

    tools/docgen.py --write       regenerate the committed files (header comments,
                                  qv_error_text.cpp, the Python docstrings and stubs)
    tools/docgen.py --check       exit 1 when a committed file is out of date, a routine
                                  declared in qv.hpp has no entry, or an entry disagrees
                                  with its declaration (names, types, order)
    tools/docgen.py --rst DIR     write the reference pages (reStructuredText) into DIR
    tools/docgen.py --import-header --write
                                  take wording edited in qv.hpp's comments into the
                                  entries, then regenerate everything from them

Each group file holds one table per routine: its summary, arguments (in declaration
order, with type, direction and extent), error codes with their plain-words texts, the
order of the checks, notes and contract, see also, the numpy/scipy equivalent, the Python
call and examples. The output is a pure function of the entries and of qv.hpp's
declarations, so running --write twice changes nothing.
"""
import argparse
import sys
from pathlib import Path

import docgen_entries as entries
import docgen_import
import docgen_rst


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--write", action="store_true", help="regenerate the committed files")
    ap.add_argument("--check", action="store_true", help="fail when they are out of date or an entry is wrong")
    ap.add_argument("--rst", metavar="DIR", help="write the reference pages into DIR")
    ap.add_argument("--import-header", action="store_true",
                    help="take the comments of qv.hpp (edited there) into the entries first")
    ap.add_argument("--cpp-examples", metavar="DIR", help="write examples.cpp and examples.expected into DIR")
    args = ap.parse_args()
    groups = entries.load_entries()
    if args.import_header:
        docgen_import.import_header(groups, entries.parse_header(entries.HEADER.read_text()))
        for g in groups:
            text = docgen_import.dump_group(g)
            if g["path"].read_text() != text:
                g["path"].write_text(text)
                print(f"docgen: wrote {g['path'].relative_to(entries.ROOT)}")
        groups = entries.load_entries()
    problems = entries.check_entries(groups, entries.parse_header(entries.HEADER.read_text()))
    if problems:
        print("docgen: the entries disagree with qv.hpp:\n  " + "\n  ".join(problems), file=sys.stderr)
        return 1
    files = entries.outputs(groups)
    status = 0
    if args.write:
        for path, text in files.items():
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.exists() or path.read_text() != text:
                path.write_text(text)
                print(f"docgen: wrote {path.relative_to(entries.ROOT)}")
    if args.check:
        stale = [p for p, t in files.items() if not p.exists() or p.read_text() != t]
        if stale:
            print("docgen: out of date (run tools/docgen.py --write): " +
                  ", ".join(str(p.relative_to(entries.ROOT)) for p in stale), file=sys.stderr)
            status = 1
    if args.cpp_examples:
        src, expected = entries.render_cpp_examples(groups)
        out = Path(args.cpp_examples)
        out.mkdir(parents=True, exist_ok=True)
        for name, text in (("examples.cpp", src), ("examples.expected", expected)):
            if not (out / name).exists() or (out / name).read_text() != text:
                (out / name).write_text(text)
    if args.rst:
        docgen_rst.write_pages(groups, Path(args.rst), entries.parse_header(entries.HEADER.read_text()))
    return status


if __name__ == "__main__":
    sys.exit(main())
