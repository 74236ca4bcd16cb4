"""Builds the Python module harrier with CMake, for `pip install .`: the library is linked into
the module, so the wheel holds one package: the extension as harrier/_core beside the package's
Python modules, its type stubs and py.typed. The build needs the
Debian packages scripts/setup.sh installs (Qt 6, FreeType, pybind11, ...)."""
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    return re.search(r"project\(kestrel VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        f"-DPython3_EXECUTABLE={sys.executable}", "-DKESTREL_BUILD_TESTS=OFF",
                        "-DKESTREL_BUILD_EXAMPLES=OFF", "-DKESTREL_BUILD_BENCHMARKS=OFF",
                        "-DKESTREL_PYTHON_STANDALONE=ON"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "harrier"], check=True)
        built = next((build / "python" / "harrier").glob("_core*.so"))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)
        for package_file in (ROOT / "python" / "harrier").iterdir():
            if package_file.is_file():  # not a __pycache__ left by a checker
                shutil.copy2(package_file, target.with_name(package_file.name))


setup(version=project_version(), ext_modules=[Extension("harrier._core", sources=[])], cmdclass={"build_ext": CMakeBuild})
