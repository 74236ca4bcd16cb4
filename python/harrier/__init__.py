"""Interactive, GPU-drawn charts of candles, lines, bars, fills and markers: the Python module of
libkestrel. The compiled core is harrier._core; what is Python's lives beside it."""
import atexit

from harrier import _core, _messages

# The core's classes and functions, its private helpers (_process_events, ...) included, are
# the package's own.
globals().update({name: value for name, value in vars(_core).items() if not name.startswith("__")})
__version__ = _core.__version__

from harrier._messages import HarrierWarning, set_message_handler  # noqa: E402
from harrier._plotter import Plotter  # noqa: E402  (the core's Plotter with what is Python's)

Plotter.__module__ = "harrier"

# The library's messages reach Python's warnings, or the handler given; the handler is a Python
# function, so the core lets go of it before the interpreter ends.
_core._set_message_handler(_messages.deliver)
atexit.register(_core._set_message_handler, None)

__all__ = [name for name in vars(_core) if not name.startswith("_")] + ["HarrierWarning", "set_message_handler"]
