"""Which thread draws the charts of this process: the library's own in an IPython kernel (a
cell runs on the main thread while the inline chart must keep answering, and a pool's threads
make charts too) and wherever no display can show a window; otherwise the thread that makes
the first chart, so that a script's main thread can show windows."""
from __future__ import annotations

import os
import sys


def in_kernel() -> bool:
    if "ipykernel" not in sys.modules:
        return False
    from IPython import get_ipython  # type: ignore[import]

    shell = get_ipython()
    return shell is not None and getattr(shell, "kernel", None) is not None


def no_display() -> bool:
    platform = os.environ.get("QT_QPA_PLATFORM", "")
    return not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY") and platform in ("", "offscreen")


def draws_on_library_thread() -> bool:
    return in_kernel() or no_display()
