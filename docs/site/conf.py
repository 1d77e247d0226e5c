# Sphinx configuration of the qvdsp reference. The pages under reference/ and the figures
# under _figures/ are made by tools/docgen.py and tools/docgen_figures.py (make docs).
project = "qvdsp"
author = "the qvdsp developers"
copyright = "the qvdsp developers"
release = "1.0.0"
extensions = ["sphinx.ext.doctest"]
html_theme = "furo"
html_title = "qvdsp reference"
html_static_path = []
exclude_patterns = ["**/*.inc", "_examples"]
nitpicky = True
highlight_language = "none"
# The Python examples run in make test (sphinx-build -b doctest) with these names.
doctest_global_setup = """
import numpy
import qvdsp
numpy.set_printoptions(precision=4, suppress=True)
"""
html_theme_options = {"navigation_with_keys": True}
html_last_updated_fmt = None
