"""harrier with no display server: charts draw off-screen and save, start() raises, and a
machine without off-screen OpenGL gets a RuntimeError while the interpreter lives on."""
import os
import subprocess
import sys
import textwrap

import pytest


def run_python(code, **environment):
    """Runs `code` in a fresh interpreter with no display, `environment` added."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True,
                          text=True, timeout=120)


def test_charts_save_without_a_display_and_start_raises(tmp_path):
    png = tmp_path / "chart.png"
    done = run_python(f"""
        import numpy as np
        import harrier
        p = harrier.Plotter(width=400, height=300)
        p.line(np.sin(np.arange(200, dtype=np.float32) / 10))
        p.set_title("No display")
        p.save_png({str(png)!r})
        try:
            p.start()
        except RuntimeError as e:
            print("start:", e)
        p.save_window_png({str(png)!r})
        print("alive")
    """)
    assert done.returncode == 0, done.stderr
    assert done.stderr == "", "Qt's own notes stay quiet unless a message handler asks for them"
    assert "start: start(): No display is available, so no window can be shown" in done.stdout
    assert done.stdout.rstrip().endswith("alive")
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_without_off_screen_opengl_construction_raises_and_the_interpreter_lives():
    done = run_python("""
        import harrier
        for attempt in range(2):
            try:
                harrier.Plotter()
            except RuntimeError as e:
                print("refused:", e)
        print("alive")
    """, __EGL_VENDOR_LIBRARY_FILENAMES="/nonexistent.json")
    assert done.returncode == 0, done.stderr
    assert done.stdout.count("refused: No display is available") == 2
    assert "EGL" in done.stdout
    assert done.stdout.rstrip().endswith("alive")


def test_save_png_refuses_a_name_that_is_not_a_png(plotter, tmp_path):
    import numpy as np
    plotter.line(np.arange(10, dtype=np.float32))
    for name in ["chart.svg", "chart"]:
        with pytest.raises(ValueError, match=r'does not end in "\.png": only PNG images are written'):
            plotter.save_png(tmp_path / name)
    assert list(tmp_path.iterdir()) == []
