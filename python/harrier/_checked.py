"""Every method of the core checked as the settings methods are: an unknown keyword is named
with its close matches, and arguments of the wrong type are named with the type given and the
types taken, never printed (pybind11 would print every argument, a million floats and all).
Every refusal names the method the caller called, in the words of Python's arguments."""
from __future__ import annotations

import ast
import datetime
import difflib
import functools
import inspect
import numbers
import pathlib
import re
import threading
from typing import Any, Callable

def _number(value: Any, kind: type) -> bool:
    """Of the number kind (NumPy's included), a truth value not counting."""
    return not isinstance(value, bool) and isinstance(value, kind)


# The simple types of the stub, and what passes for each.
_TAKES: dict[str, Callable[[Any], bool]] = {
    "int": lambda v: _number(v, numbers.Integral),
    "np.integer[Any]": lambda v: _number(v, numbers.Integral),
    "float": lambda v: _number(v, numbers.Real),
    "np.floating[Any]": lambda v: _number(v, numbers.Real),
    "bool": lambda v: isinstance(v, bool),
    "str": lambda v: isinstance(v, str),
    "datetime.datetime": lambda v: isinstance(v, datetime.datetime),
    "datetime.date": lambda v: isinstance(v, datetime.date),
    "np.datetime64": lambda v: type(v).__name__ == "datetime64",
}


@functools.lru_cache(maxsize=None)
def _stub_aliases() -> dict[str, str]:
    """The stub's names for unions of types (XLimit, Series, ...), as written there."""
    stub = pathlib.Path(__file__).with_name("_core.pyi")
    return {node.targets[0].id: ast.unparse(node.value) for node in ast.parse(stub.read_text()).body
            if isinstance(node, ast.Assign) and len(node.targets) == 1 and isinstance(node.targets[0], ast.Name)}


def _expanded(annotation: str) -> str:
    """The annotation with the stub's aliases written out."""
    for name, meaning in _stub_aliases().items():
        annotation = re.sub(rf"\b{name}\b", meaning, annotation)
    return annotation


@functools.lru_cache(maxsize=None)
def _stub_annotations(owner: str) -> dict[str, dict[str, str]]:
    """method -> parameter -> its type, as the core's stub writes it for the class `owner`; read
    at the first refusal."""
    stub = pathlib.Path(__file__).with_name("_core.pyi")
    found: dict[str, dict[str, str]] = {}
    for node in ast.parse(stub.read_text()).body:
        if isinstance(node, ast.ClassDef) and node.name == owner:
            for method in node.body:
                if isinstance(method, ast.FunctionDef):
                    found[method.name] = {a.arg: ast.unparse(a.annotation) for a in method.args.args if a.annotation}
    return found


def _take(option: str) -> Callable[[Any], bool] | None:
    """What passes for one option of an annotation; None when the option is not known here."""
    if option in _TAKES:
        return _TAKES[option]
    if option.startswith("Sequence["):
        return lambda v: hasattr(v, "__iter__") and not isinstance(v, (str, bytes))
    if option.startswith("Literal["):
        names = ast.literal_eval("[" + option[len("Literal["):-1] + "]")
        return lambda v: isinstance(v, str) and v in names
    return None


def _fits(value: Any, annotation: str) -> bool:
    """Whether the value is of a type the annotation names; unknown types are taken as fitting."""
    options = [option.strip() for option in re.split(r"\|(?![^\[]*\])", annotation)]
    if "None" in options and value is None:
        return True
    checks = [check for check in map(_take, options) if check is not None]
    return len(checks) < len([o for o in options if o != "None"]) or any(check(value) for check in checks)


# What the library says in its own terms, in the terms of the Python call.
_PYTHON_WORDS = [
    (r"let them replace the axis' dates", "pass replace_dates=True"),
    (r"ySize: (\d+) does not match the number of datapoints on the plot (\d+)",
     r"the series holds \1 datapoints, the plots of the cell \2 (every series of a cell has the length of its first)"),
]

_REFUSALS = (ValueError, TypeError, RuntimeError, IndexError, KeyError, OverflowError)

# How deep the calling thread is in checked methods: a method that calls others (a DataFrame's
# candles, trades) is the one its caller's refusal names.
_calls = threading.local()


def _shortened(quoted: re.Match[str]) -> str:
    """A long text quoted back, its start and its end kept."""
    mark, text = ('"', quoted[1]) if quoted[1] is not None else ("'", quoted[2])
    return f"{mark}{text[:60]}…{text[-15:]}{mark}"


def _in_python_words(method: str, refused: BaseException) -> None:
    """Renames the refusal after the method called, its library terms in Python's."""
    text = str(refused.args[0]) if refused.args else ""
    for library, python in _PYTHON_WORDS:
        text = re.sub(library, python, text)
    # A text given that is quoted back is shortened: no message repeats an argument whole.
    text = re.sub(r"\"([^\"\n]{81,})\"|(?<![A-Za-z])'([^'\n]{81,})'(?![A-Za-z])", _shortened, text)
    if text.startswith("unknown keyword "):
        text = f"{method}() got an {text}"
    elif not text.startswith(f"{method}()"):
        text = f"{method}(): {text.removeprefix(f'{method}: ')}"
    refused.args = (text,) + refused.args[1:]


def unknown_keyword(method: str, keyword: str, known: list[str]) -> str:
    close = difflib.get_close_matches(keyword, known, n=2)
    hint = "; did you mean " + " or ".join(repr(c) for c in close) + "?" if close else "."
    return f"{method}() got an unknown keyword {keyword!r}{hint}"


def _parameters_of(method: Any, name: str, owner: str) -> tuple[list[str], list[str], bool, bool]:
    """The positional parameters, every named one, and whether more positional or keyword
    arguments are taken: from the method's signature, or its stub's where the core gives none."""
    try:
        parameters = list(inspect.signature(method).parameters.values())[1:]
    except ValueError:
        stub = pathlib.Path(__file__).with_name("_core.pyi")
        node = next(m for c in ast.parse(stub.read_text()).body if isinstance(c, ast.ClassDef) and c.name == owner
                    for m in c.body if isinstance(m, ast.FunctionDef) and m.name == name)
        positional = [a.arg for a in node.args.args[1:]]
        return (positional, positional + [a.arg for a in node.args.kwonlyargs], node.args.vararg is not None,
                node.args.kwarg is not None)
    named = [p.name for p in parameters if p.kind not in (p.VAR_KEYWORD, p.VAR_POSITIONAL)]
    positional = [p.name for p in parameters if p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD)]
    return (positional, named, any(p.kind == p.VAR_POSITIONAL for p in parameters),
            any(p.kind == p.VAR_KEYWORD for p in parameters))


def _required(method: Any, positional: list[str]) -> list[str]:
    """The positional parameters without a default, as far as the first with one."""
    try:
        parameters = inspect.signature(method).parameters
    except ValueError:
        return []
    return [key for key in positional if parameters[key].default is inspect.Parameter.empty]


def checked(name: str, method: Any, owner: str = "Plotter") -> Any:
    positional, known, takes_any_positional, takes_any_keyword = _parameters_of(method, name, owner)
    required = _required(method, positional)

    @functools.wraps(method)
    def call(self: Any, *args: Any, **kwargs: Any) -> Any:
        depth = getattr(_calls, "depth", 0)
        _calls.depth = depth + 1
        try:
            return checked_call(self, *args, **kwargs)
        except _REFUSALS as refused:
            if depth == 0:
                _in_python_words(name, refused)
            raise
        finally:
            _calls.depth = depth

    def checked_call(self: Any, *args: Any, **kwargs: Any) -> Any:
        if len(args) > len(positional) and not takes_any_positional:
            raise TypeError(f"{name}() takes {len(positional)} argument{'' if len(positional) == 1 else 's'}, "
                            f"not {len(args)}.")
        if not takes_any_keyword:
            for keyword in kwargs:
                if keyword not in known:
                    raise TypeError(unknown_keyword(name, keyword, known))
        try:
            return method(self, *args, **kwargs)
        except TypeError as refused:
            if "incompatible function arguments" not in str(refused):
                raise
            missing = [key for key in required[len(args):] if key not in kwargs]
            if missing:
                raise TypeError(f"{name}() needs {' and '.join(missing)}.") from None
            annotations = {key: _expanded(value) for key, value in _stub_annotations(owner).get(name, {}).items()}
            given = dict(zip(positional, args)) | kwargs
            # The first argument of a type the method does not take, named with both types.
            wrong = [f"{key} takes {annotations.get(key, 'another type')}, not {type(value).__name__}"
                     for key, value in given.items() if not _fits(value, annotations.get(key, "object"))]
            # An integer of the right type the core cannot hold (a negative index, a port of 2**40).
            beyond = [f"{key} cannot be {value}" for key, value in given.items()
                      if _number(value, numbers.Integral) and "int" in re.split(r"\s*\|\s*", annotations.get(key, ""))]
            # A sequence whose items do not fit.
            items = [f"{key} takes {annotations[key]}: an item of it does not fit" for key, value in given.items()
                     if annotations.get(key, "").startswith("Sequence[") and not isinstance(value, (str, bytes))]
            what = next(iter(wrong + beyond + items), "its arguments are of other types than " + ", ".join(
                f"{key}: {annotations.get(key, 'object')}" for key in given))
            raise TypeError(f"{name}(): {what}.") from None

    return call
