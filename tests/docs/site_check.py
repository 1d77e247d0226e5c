"""The reference site: built with every Sphinx warning an error (broken references
included), its Python examples run by Sphinx's doctest builder, a page for every routine,
and in headless Chromium: the search finds qvpowr, and a routine page shows its figure.

    site_check.py SOURCE_DIR BUILD_DIR OUT_DIR
Exit 77 (skipped) when Sphinx, furo, matplotlib, the Python module or Chromium is missing."""
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import threading
from pathlib import Path

src, build, out = (Path(a).resolve() for a in sys.argv[1:4])


def skip(why):
    print(f"skipped: {why}")
    sys.exit(77)


for mod, pkg in (("sphinx", "python3-sphinx"), ("furo", "furo"), ("matplotlib", "python3-matplotlib")):
    try:
        __import__(mod)
    except ImportError:
        skip(f"{sys.executable} cannot import {mod} (Debian: {pkg})")
if not list((build / "python/module").glob("qvdsp*.so")):
    skip("the Python module was not built (Debian: python3-dev pybind11-dev)")

env = dict(os.environ, PYTHON=sys.executable)
for builder in ("html", "doctest"):
    r = subprocess.run([str(src / "tools/docs.sh"), str(build), str(out), builder], env=env,
                       capture_output=True, text=True)
    print(r.stdout + r.stderr)
    assert r.returncode == 0, f"the {builder} build failed (warnings are errors)"

sys.path.insert(0, str(src / "tools"))
import docgen_entries as docgen  # noqa: E402

html = out / "html"
names = [e["name"] for g in docgen.load_entries() for e in g["routines"]]
missing = [n for n in names if not (html / "reference" / f"{n}.html").exists()]
assert not missing, f"routines without a page: {missing}"
for g, _ in docgen.GROUPS:
    page = (html / "reference" / f"{g}.html").read_text()
    assert all(f'href="{e["name"]}.html"' in page for gg in docgen.load_entries() if gg["key"] == g
               for e in gg["routines"]), f"the group page {g} does not link all its routines"

chromium = os.environ.get("QVDSP_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
if not chromium:
    skip("chromium not found (Debian: chromium; or set QVDSP_CHROMIUM)")

# A harness page beside the site loads the search page and a routine page in frames (same
# origin) and writes what it finds into its own body, which Chromium prints.
(html / "_site_test.html").write_text("""<!doctype html><meta charset="utf-8"><title>site test</title>
<body><pre id="out">running</pre>
<iframe id="search" src="search.html?q=qvpowr"></iframe>
<iframe id="page" src="reference/qviird.html"></iframe>
<script>
function check() {
  const s = document.getElementById('search').contentDocument;
  const p = document.getElementById('page').contentDocument;
  const hits = s ? [...s.querySelectorAll('ul.search li a')].map(a => a.getAttribute('href')) : [];
  const imgs = p ? [...p.querySelectorAll('img')].filter(i => i.src.includes('_images/qviird')) : [];
  const shown = imgs.filter(i => i.complete && i.naturalWidth > 0 && i.getBoundingClientRect().width > 0);
  if (hits.length && imgs.length && shown.length === imgs.length) {
    document.getElementById('out').textContent =
      'RESULT hits=' + hits.join(',') + ' figures=' + shown.map(i => i.naturalWidth + 'x' + i.naturalHeight).join(',');
  } else {
    document.getElementById('out').textContent = 'PENDING hits=' + hits.length + ' figures=' + imgs.length + '/' + shown.length;
    setTimeout(check, 200);
  }
}
window.addEventListener('load', () => setTimeout(check, 200));
</script>""")

handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=str(html))
http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = f"http://127.0.0.1:{server.server_address[1]}/_site_test.html"
args = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-extensions",
        f"--user-data-dir={out / 'chromium-profile'}", "--virtual-time-budget=20000", "--dump-dom", url]
if os.geteuid() == 0:
    args.insert(1, "--no-sandbox")  # Chromium refuses to run its sandbox as root
r = subprocess.run(args, capture_output=True, text=True, timeout=120)
server.shutdown()
m = re.search(r"(RESULT|PENDING)[^<]*", r.stdout)
print("chromium:", m.group(0) if m else r.stdout[-2000:] + r.stderr[-2000:])
assert m and m.group(1) == "RESULT", "the search found nothing or the figure did not show"
assert "reference/qvpowr.html" in m.group(0), "the search for qvpowr does not find its page"
print(f"site: {len(names)} routine pages, search and figure shown in Chromium")
