"""What the Python benchmarks share: the conditions they run in (off-screen with no DISPLAY,
and the display given, Xvfb under bench.sh) and a measuring script run in a fresh
interpreter, its printed numbers read back."""
import os
import subprocess
import sys


def conditions():
    """(name, environment) of each condition."""
    headless = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    found = [("off-screen (no display)", headless)]
    if os.environ.get("DISPLAY"):
        found.append((f"display {os.environ['DISPLAY']}", dict(os.environ)))
    return found


def numbers_of(script, environment):
    """The numbers `script` prints, run in a fresh interpreter in `environment`."""
    done = subprocess.run([sys.executable, "-c", script], env=environment, capture_output=True, text=True,
                          check=True)
    return [float(v) for v in done.stdout.split()]


def print_table(title, columns, script):
    """A table of the numbers `script` prints in each condition, under `title`: `columns` gives
    each number's (heading, width, format)."""
    width = max(len(title), *(len(name) for name, _ in conditions())) + 2
    print(f"{title:<{width}}" + "".join(f"{heading:>{w}}" for heading, w, _ in columns))
    for name, environment in conditions():
        numbers = numbers_of(script, environment)
        print(f"{name:<{width}}" + "".join(f"{v:>{w}{form}}" for v, (_, w, form) in zip(numbers, columns)))

