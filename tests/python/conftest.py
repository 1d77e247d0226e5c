# The module under test is the one built by CMake (PYTHONPATH set by ctest) or installed
# with pip; these tests run with Debian's numpy and scipy.
import os

import numpy as np
import pytest

SANITIZED = os.environ.get("QVDSP_SANITIZED") == "1"


@pytest.fixture
def rng():
    return np.random.default_rng(20261225)
