"""Where the library's messages go in Python: warnings (dates replaced, a glyph missing) as
HarrierWarning through the warnings module, errors found after the call that caused them (a
timer callback that raised) on standard error, and notes and Qt's own remarks nowhere, unless
a handler takes them all."""
from __future__ import annotations

import inspect
import pathlib
import sys
import warnings
from typing import Callable, Literal

MessageKind = Literal["info", "warning", "error"]
Handler = Callable[[MessageKind, str], object]

_handler: Handler | None = None


class HarrierWarning(UserWarning):
    """A warning of the library: dates replaced by a plot's, a character its fonts lack."""


def set_message_handler(handler: Handler | None) -> None:
    """Sends every message of the library, of every Plotter, to handler(kind, text) with kind
    "info", "warning" or "error", on the thread that writes it; None restores the defaults:
    warnings as HarrierWarning, errors on standard error, notes (the legend's "NUM LABELS")
    and Qt's remarks (warnings starting "Qt: ") dropped."""
    global _handler
    _handler = handler


_PACKAGE = str(pathlib.Path(__file__).parent)


def _caller_level() -> int:
    """The stack level of the first frame outside the package: a warning points at the user's
    call that caused it."""
    frame = inspect.currentframe()
    frame = frame.f_back if frame is not None else None
    level = 1
    while frame is not None and frame.f_code.co_filename.startswith(_PACKAGE):
        frame = frame.f_back
        level += 1
    return level


def deliver(kind: MessageKind, text: str) -> None:
    """Called by the core for each message."""
    if _handler is not None:
        _handler(kind, text)
    elif kind == "warning" and not text.startswith("Qt: "):
        warnings.warn(text, HarrierWarning, stacklevel=_caller_level())
    elif kind == "error":
        print(text, file=sys.stderr)
