"""Notebooks, files and help: inline PNGs for IPython, PNGs to paths and file objects,
documented methods with real signatures, the version, and type stubs that match the module."""
import ast
import inspect
import io
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys

import numpy as np
import pytest

import harrier

REPO = pathlib.Path(__file__).resolve().parents[2]


def png_size(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


def test_ipython_shows_the_window_inline_and_pngs_go_to_paths_and_files(plotter, tmp_path):
    from IPython.core.formatters import PNGFormatter

    plotter.line(np.sin(np.arange(100, dtype=np.float32) / 8))
    inline = PNGFormatter()(plotter)
    assert png_size(inline) == (500, 400)
    assert inline == plotter._repr_png_()

    plotter.save_window_png(tmp_path / "window.png")
    assert (tmp_path / "window.png").read_bytes() == inline
    buffer = io.BytesIO()
    plotter.save_window_png(buffer)
    assert buffer.getvalue() == inline
    plotter.save_png(str(tmp_path / "cell.png"))
    plotter.save_png(tmp_path / "cell@2.png", scale=2)
    with open(tmp_path / "cell2.png", "wb") as file:
        plotter.save_png(file, scale=2)
    assert (tmp_path / "cell@2.png").read_bytes() == (tmp_path / "cell2.png").read_bytes()
    width, height = png_size((tmp_path / "cell.png").read_bytes())
    assert png_size((tmp_path / "cell2.png").read_bytes()) == (2 * width, 2 * height)

    plotter.add_price_line(0.5)
    plotter.save_drawn_lines(tmp_path / "lines.json")
    plotter.clear_drawn_lines()
    plotter.load_drawn_lines(tmp_path / "lines.json")
    assert plotter.drawn_lines() == [{"kind": "price", "y": 0.5}]


def notebook_of(cells):
    return {"cells": [{"cell_type": "code", "execution_count": None, "metadata": {}, "outputs": [], "source": c}
                      for c in cells],
            "metadata": {"kernelspec": {"name": "python3", "display_name": "Python 3", "language": "python"}},
            "nbformat": 4, "nbformat_minor": 5}


def run_notebook(cells):
    nbformat = pytest.importorskip("nbformat")
    preprocessors = pytest.importorskip("nbconvert.preprocessors")
    notebook = nbformat.from_dict(notebook_of(cells))
    environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    environment["PYTHONPATH"] = str(pathlib.Path(harrier.__file__).parents[1])
    previous = os.environ.copy()
    os.environ.clear()
    os.environ.update(environment)
    try:
        preprocessors.ExecutePreprocessor(timeout=120, kernel_name="python3").preprocess(notebook)
    finally:
        os.environ.clear()
        os.environ.update(previous)
    return [cell.outputs for cell in notebook.cells]


def test_a_notebook_run_headless_makes_shows_and_remakes_charts(tmp_path):
    """The usual idiom, ten times over: each cell makes a chart and ends with it, so the kernel's
    Out keeps every one; a closed one shows as text."""
    make = ("p = harrier.Plotter(width=300, height=200)\n"
            "p.line(np.sin(np.arange(100, dtype=np.float32) / 8), color='red')\n"
            "p")
    cells = ["import numpy as np\nimport harrier"] + [make] * 10 + ["p.close()\np"]
    outputs = run_notebook(cells)[1:]
    assert not [o for cell in outputs for o in cell if o.output_type == "error"]
    pngs = [o.data["image/png"] for cell in outputs[:-1] for o in cell if "image/png" in o.get("data", {})]
    assert len(pngs) == 10 and len(set(pngs)) == 1
    assert outputs[-1][0].data == {"text/plain": "<harrier.Plotter (closed)>"}


BROWSER = pathlib.Path(__file__).parents[2] / "tests" / "browser"


@pytest.mark.skipif(shutil.which("node") is None or not pathlib.Path("/usr/bin/chromium").exists(),
                    reason="the page is driven by Chromium through node")
def test_in_a_kernel_the_inline_chart_answers_while_a_cell_runs_and_a_pool_makes_charts(tmp_path):
    url_file = tmp_path / "url"
    browser = subprocess.Popen(["bash", str(BROWSER / "run.sh"), str(BROWSER / "frames_while_busy.mjs"),
                                sys.executable, str(pathlib.Path(harrier.__file__).parents[1]), str(url_file)],
                               stdout=subprocess.PIPE, text=True)
    try:
        outputs = run_notebook([
            "import concurrent.futures, pathlib, time\nimport numpy as np\nimport harrier\n"
            "p = harrier.Plotter(width=300, height=200)\n"
            "p.line(np.sin(np.arange(100, dtype=np.float32) / 8))\n"
            "frame = p.show(height=250)",
            # Charts made and fed on a pool's threads, beside the main thread's.
            "def make(i):\n    q = harrier.Plotter(width=200, height=100)\n    q.line(np.arange(10.0) * i)\n"
            "    return q._grab_frame_buffer(0, 0)[0].size > 0\n"
            "with concurrent.futures.ThreadPoolExecutor(4) as pool:\n    print(all(pool.map(make, range(8))))",
            # A cell busy in Python (no event loop of any kind runs) while the page drags the chart.
            f"pathlib.Path({str(url_file)!r}).write_text(p.serve_stats()['url'])\n"
            f"done, start = pathlib.Path({str(url_file) + '.done'!r}), time.monotonic()\n"
            "while not done.exists() and time.monotonic() - start < 90:\n    sum(range(10000))\n"
            "print(done.exists(), frame.src == p.serve_stats()['url'])",
        ])
        frames = browser.communicate(timeout=120)[0]
    finally:
        browser.kill()
    assert not [o for cell in outputs for o in cell if o.output_type == "error"], outputs
    html = [o.data["text/html"] for o in outputs[0] if "text/html" in o.get("data", {})]
    assert len(html) == 1 and "<iframe" in html[0] and "token=" in html[0] and 'height="250"' in html[0]
    assert outputs[1][0].text.strip() == "True"
    assert outputs[2][0].text.strip() == "True True"
    assert int(frames.split()[-1]) >= 3, frames


SERVE_WITHOUT_A_LOOP = """
import numpy as np
import harrier
with harrier.Plotter(width=300, height=200) as plotter:
    plotter.line(np.ones(10, dtype=np.float32))
    for call in [lambda: plotter.serve(), lambda: plotter.serve(encoding="gif", block=True)]:
        try:
            call()
        except (RuntimeError, ValueError) as error:
            print(type(error).__name__, error)
"""


def test_serve_without_a_loop_says_how_to_get_one():
    # Where windows could be shown, charts stay on the main thread, whose loop runs only in
    # start(), serve(block=True) or a kernel's wait.
    done = subprocess.run([sys.executable, "-c", SERVE_WITHOUT_A_LOOP], env=dict(os.environ, DISPLAY=":12345"),
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    refused = done.stdout.splitlines()
    assert re.match(r"RuntimeError serve\(\): serve\(block=False\) needs an event loop", refused[0]), refused
    assert refused[1].startswith('ValueError serve(): Invalid frame encoding "gif"'), refused


def public_methods(plotter_class=harrier._core.Plotter):
    return [name for name, value in vars(plotter_class).items()
            if (not name.startswith("__") or name in ("__init__", "__enter__", "__exit__"))
            and not isinstance(value, property)]


def test_every_method_is_documented_with_its_signature():
    python_layer = public_methods(harrier.Plotter)
    assert {"candlestick_dataframe", "trades"} <= set(python_layer)
    for name in public_methods() + python_layer:
        method = getattr(harrier.Plotter, name)
        assert len(inspect.getdoc(method) or "") > 30, name
        assert next(iter(inspect.signature(method).parameters)) == "self", name
    candlestick = inspect.signature(harrier.Plotter.candlestick)
    assert candlestick.parameters["mode"].default == "full"
    assert candlestick.parameters["dates"].default is None
    assert "open, high, low and close" in harrier.Plotter.candlestick.__doc__
    assert inspect.signature(harrier.Plotter).parameters["width"].default == 800
    assert inspect.signature(harrier.get_toy_candlestick_data).parameters["seed"].default is None
    assert harrier.Plotter.__doc__.startswith("A window of chart cells")


def test_the_version_is_the_librarys():
    project = re.search(r"project\(kestrel VERSION ([0-9.]+)", (REPO / "CMakeLists.txt").read_text())
    assert harrier.__version__ == project.group(1)


def stub_functions(tree):
    """name -> ast.FunctionDef of the Plotter class and the module's functions in a stub."""
    functions = {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}
    plotter = next(node for node in tree.body if isinstance(node, ast.ClassDef) and node.name == "Plotter")
    methods = {node.name: node for node in plotter.body if isinstance(node, ast.FunctionDef)
               and not any(isinstance(d, ast.Name) and d.id == "property" for d in node.decorator_list)}
    return methods, functions


def stub_parameters(function):
    args = function.args
    defaults = [None] * (len(args.args) - len(args.defaults)) + list(args.defaults)
    described = [(a.arg, ast.literal_eval(d) if d is not None else inspect.Parameter.empty)
                 for a, d in zip(args.args, defaults)]
    if args.kwarg:
        described.append(("**" + args.kwarg.arg, inspect.Parameter.empty))
    return described


def runtime_parameters(function):
    return [("**" + p.name if p.kind == p.VAR_KEYWORD else p.name, p.default)
            for p in inspect.signature(function).parameters.values()]


def test_the_installed_stubs_import_and_match_the_module():
    stub = pathlib.Path(harrier._core.__file__).with_name("_core.pyi")
    assert stub.with_name("py.typed").is_file()
    source = stub.read_text()
    namespace = {}
    exec(compile(source, str(stub), "exec"), namespace)  # the stubs are valid, importable Python
    assert {"Plotter", "StringVector", "DatetimeVector", "get_toy_candlestick_data"} <= set(namespace)
    methods, functions = stub_functions(ast.parse(source))
    assert sorted(methods) == sorted(public_methods())
    for name, node in methods.items():
        assert stub_parameters(node) == runtime_parameters(getattr(harrier.Plotter, name)), name
    assert stub_parameters(functions["get_toy_candlestick_data"]) == runtime_parameters(
        harrier.get_toy_candlestick_data)
    # The package's stub names every public name of the core, the Plotter as the package's own.
    package = ast.parse(stub.with_name("__init__.pyi").read_text())
    exported = {alias.asname: node.module for node in package.body if isinstance(node, ast.ImportFrom)
                for alias in node.names}
    public = {name for name in vars(harrier._core) if not name.startswith("_")} | {"__version__"}
    assert public <= set(exported)
    assert exported["Plotter"] == "harrier._plotter"
