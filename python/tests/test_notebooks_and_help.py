"""Notebooks, files and help: inline PNGs for IPython, PNGs to paths and file objects,
documented methods with real signatures, the version, and type stubs that match the module."""
import ast
import inspect
import io
import os
import pathlib
import re
import struct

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


def test_show_in_a_kernel_serves_the_chart_inline_and_the_kernel_runs_its_loop():
    outputs = run_notebook([
        "import threading, urllib.request\nimport numpy as np\nimport harrier\n"
        "p = harrier.Plotter(width=300, height=200)\n"
        "p.line(np.sin(np.arange(100, dtype=np.float32) / 8))\n"
        "frame = p.show(height=250)",
        "import ipykernel.eventloops as loops\n"
        "print(get_ipython().kernel.eventloop is loops.loop_map['harrier'])",
        # The page is answered while the kernel's loop (here the call it makes) runs.
        "url = p.serve_stats()['url']\nfetched = {}\n"
        "t = threading.Thread(target=lambda: fetched.update(page=urllib.request.urlopen(url, timeout=20).read()))\n"
        "t.start()\n"
        "while t.is_alive():\n    harrier._process_events(20)\n"
        "print(b'<canvas id=\"chart\"' in fetched['page'], frame.src == url)",
    ])
    assert not [o for cell in outputs for o in cell if o.output_type == "error"], outputs
    html = [o.data["text/html"] for o in outputs[0] if "text/html" in o.get("data", {})]
    assert len(html) == 1 and "<iframe" in html[0] and "token=" in html[0] and 'height="250"' in html[0]
    assert outputs[1][0].text.strip() == "True"
    assert outputs[2][0].text.strip() == "True True"


def test_serve_without_a_loop_says_how_to_get_one():
    with harrier.Plotter(width=300, height=200) as plotter:
        plotter.line(np.ones(10, dtype=np.float32))
        with pytest.raises(RuntimeError, match=r"serve\(block=False\) needs an event loop"):
            plotter.serve()
        with pytest.raises(ValueError, match='Invalid frame encoding "gif"'):
            plotter.serve(encoding="gif", block=True)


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
