# The Dask example on a local cluster of two worker processes: the spectra match the
# same function run here, and each channel's tone is found at its frequency.
import importlib.util
from pathlib import Path

import numpy as np
import pytest

distributed = pytest.importorskip("distributed")

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "dask_welch" / "welch_channels.py"


def load_example():
    spec = importlib.util.spec_from_file_location("welch_channels", EXAMPLE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.mark.filterwarnings("ignore:make_current is deprecated")  # Debian's tornado under distributed
def test_welch_of_channels_on_a_local_cluster():
    ex = load_example()
    seeds, n, M = list(range(6)), 20000, 64
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        S = ex.spectra(client, seeds, n, M=M)
        pids = set(client.run(lambda: __import__("os").getpid()).values())
    assert len(pids) == 2
    assert S.shape == (6, M + 1)
    for s, row in zip(seeds, S):
        np.testing.assert_array_equal(row, ex.spectrum(s, n, M, 4, 0.5))
        assert abs(row.argmax() / (2 * M) - (s % 97 + 1) / 256) <= 1 / (2 * M)
