"""Interactive, GPU-drawn charts of candles, lines, bars, fills and markers: the Python module of
libkestrel. The compiled core is harrier._core; what is Python's lives beside it."""
from harrier import _core

# The core's classes and functions, its private helpers (_process_events, ...) included, are
# the package's own.
globals().update({name: value for name, value in vars(_core).items() if not name.startswith("__")})
__version__ = _core.__version__

from harrier._plotter import Plotter  # noqa: E402  (the core's Plotter with what is Python's)

Plotter.__module__ = "harrier"
__all__ = [name for name in vars(_core) if not name.startswith("_")]
