"""C++ and Python name the same operation alike: every public function of plotter/Plotter.h has
its snake-case method, with the same arguments in the same order (Python takes a settings record
as keywords), save those the tables below give a reason for."""
import inspect
import pathlib
import re

import harrier

HEADER = pathlib.Path(__file__).resolve().parents[2] / "plotter" / "Plotter.h"

# C++ functions Python has in another form.
CPP_ONLY = {
    "Plotter": "the constructor takes PlotterArgs; Python takes its fields as keywords",
    "closed": "a property in Python",
    "pngBytes": "save_png takes a binary stream in Python",
    "windowPngBytes": "save_window_png takes a binary stream in Python",
    "processEvents": "harrier._process_events",
    "serveForever": "serve(block=True)",
    "runsOnLibraryThread": "Python always calls from the library's thread or through it",
    "setMessageHandler": "harrier.set_message_handler, for the whole module; warnings by default",
    "setWaitHook": "the module releases the GIL through it",
    "releaseApplication": "harrier.release_application, for the whole module",
}
# Python methods with no C++ function of that name.
PYTHON_ONLY = {
    "candlestick_dataframe": "pandas frames are Python's",
    "trades": "pandas frames are Python's",
    "show": "start() in C++",
    "_repr_png_": "notebooks",
    **{kind: "indicator(IndicatorSettings{kind}) in C++" for kind in
       ("sma", "ema", "wma", "bollinger", "rsi", "macd", "stochastic", "atr", "vwap", "obv")},
}


def snake(name):
    return re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", re.sub(r"(.)([A-Z][a-z]+)", r"\1_\2", name)).lower()


def top_level_split(text, separator):
    """Splits at `separator` outside brackets, angle brackets and braces."""
    parts, depth, current = [], 0, ""
    for ch in text:
        depth += ch in "<({"
        depth -= ch in ">)}"
        if ch == separator and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    return parts + [current] if current.strip() else parts


def cpp_declarations():
    """name -> [[(type, parameter name)] per overload] of the Plotter's public functions."""
    source = HEADER.read_text()
    body = source[source.index("class KESTREL_EXPORT Plotter"):]
    body = body[body.index("public:"):body.index("private:")]
    body = " ".join(re.sub(r"//[^\n]*", "", body).split()).replace("= {}", "= EMPTY")
    declarations = {}
    for statement in top_level_split(body, ";"):
        if "{" in statement:  # an inline body or a template: nothing of the interface here
            statement = statement[statement.rfind("}") + 1:]
        match = re.search(r"\b([A-Za-z_]\w*)\((.*)\)\s*(const)?\s*(= delete)?\s*$", statement.strip())
        if not match or match.group(4) or match.group(1).startswith("operator"):
            continue
        parameters = []
        for parameter in top_level_split(match.group(2), ","):
            kind, _, name = parameter.split("=")[0].strip().rpartition(" ")
            parameters.append((kind, name))
        declarations.setdefault(match.group(1), []).append(parameters)
    return declarations


def python_names(cpp_parameters):
    """The arguments as Python names them; a settings record becomes keywords, so it is left out."""
    return [snake(name) for kind, name in cpp_parameters if not re.search(r"Settings\b", kind)]


def is_subsequence(names, of):
    rest = iter(of)
    return all(name in rest for name in names)


def test_the_parser_reads_the_header():
    declarations = cpp_declarations()
    assert [python_names(o) for o in declarations["candlestick"]] == [
        ["open", "high", "low", "close", "dates", "linked_subplot_idx", "color_index"],
        ["open", "high", "low", "close", "linked_subplot_idx", "color_index"]]
    assert python_names(declarations["addSegment"][0]) == [
        "start", "start_y", "end", "end_y", "color", "width", "linked_subplot_idx"]
    assert len(declarations) > 60


def test_cpp_and_python_name_the_same_operations_alike():
    declarations = cpp_declarations()
    methods = {name for name in dir(harrier.Plotter) if not name.startswith("__")}
    mismatched = []
    for name, overloads in sorted(declarations.items()):
        if name in CPP_ONLY or name.startswith("_"):
            continue
        method = getattr(harrier.Plotter, snake(name), None)
        if method is None:
            mismatched.append(f"{name}: no Python method {snake(name)}")
            continue
        if isinstance(method, property):
            continue
        python = [p.name for p in inspect.signature(method).parameters.values()
                  if p.name != "self" and p.kind != p.VAR_KEYWORD]
        # One overload at least: its arguments in Python's order, each by the same name.
        if not any(is_subsequence(python_names(overload), python) for overload in overloads):
            mismatched.append(f"{name}{[python_names(o) for o in overloads]} against {snake(name)}{python}")
    assert mismatched == []
    cpp_names = {snake(name) for name in declarations}
    assert sorted(methods - cpp_names - set(PYTHON_ONLY)) == []
    # The tables stay true: what they excuse exists, and is not also matched.
    assert set(CPP_ONLY) <= set(declarations)
    assert set(PYTHON_ONLY) <= methods and not set(PYTHON_ONLY) & cpp_names
