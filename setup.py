"""Builds the Python module harrier with CMake, for `pip install .`: the library is linked into
the module, so the wheel holds one package: the extension as harrier/__init__, its type stubs
and py.typed. The build needs the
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
        built = next((build / "python" / "harrier").glob("__init__*.so"))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)
        for typing_file in ("__init__.pyi", "py.typed"):
            shutil.copy2(ROOT / "python" / "harrier" / typing_file, target.with_name(typing_file))


setup(version=project_version(), ext_modules=[Extension("harrier.__init__", sources=[])], cmdclass={"build_ext": CMakeBuild})
