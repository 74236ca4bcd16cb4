"""Interactive, GPU-drawn charts of candles, lines, bars, fills and markers: the Python module of
libkestrel. The compiled core is harrier._core; what is Python's lives beside it."""
from harrier._core import *  # noqa: F401,F403
from harrier._core import __version__  # noqa: F401
