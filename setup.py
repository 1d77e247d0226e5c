# Builds the extension module qvdsp with the project's CMake build (the static library and
# python/), for the interpreter that runs pip, and puts it where setuptools expects it.
import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        tree = Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "8")
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(tree), "-DCMAKE_BUILD_TYPE=Release",
                        "-DQVDSP_BUILD_TESTS=OFF", "-DQVDSP_BUILD_BENCH=OFF", "-DQVDSP_BUILD_PYTHON=ON",
                        f"-DPython_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(tree), "--target", "qvdsp_python", "-j", jobs], check=True)
        built = sorted((tree / "python" / "module").glob("qvdsp*.so"))
        if not built:
            raise RuntimeError("the CMake build made no qvdsp module (are pybind11-dev and python3-dev installed?)")
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


# setuptools wants its egg_base folder to exist already (a fresh clone has none).
(ROOT / "build-pip").mkdir(exist_ok=True)

setup(
    ext_modules=[Extension("qvdsp", sources=[])],
    # The type stubs (made by tools/docgen.py), installed as the module's stub package.
    packages=["qvdsp-stubs"],
    package_dir={"qvdsp-stubs": "python/qvdsp-stubs"},
    package_data={"qvdsp-stubs": ["__init__.pyi", "py.typed"]},
    py_modules=[],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own build tree, apart from the CMake trees under build/
    options={"build": {"build_base": "build-pip"}, "egg_info": {"egg_base": "build-pip"}},
)
