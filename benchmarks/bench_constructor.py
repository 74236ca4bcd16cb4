"""Times Plotter construction, ready to plot: the first of a fresh interpreter (the Qt
application, the display or off-screen OpenGL and the first cell) and later ones while another
Plotter lives, and again after every Plotter was closed; the median of five fresh processes,
off-screen (no DISPLAY) and on the display given (Xvfb under bench.sh)."""
import os
import statistics
import subprocess
import sys

ONE_PROCESS = """
import time, harrier
def made():
    started = time.perf_counter()
    p = harrier.Plotter()
    return p, (time.perf_counter() - started) * 1000
first, first_ms = made()
later = []
for _ in range(5):
    p, ms = made()
    later.append(ms)
    p.close()
first.close()
again, again_ms = made()
print(first_ms, sorted(later)[2], again_ms)
"""


def measure(environment):
    rows = []
    for _ in range(5):
        done = subprocess.run([sys.executable, "-c", ONE_PROCESS], env=environment, capture_output=True, text=True,
                              check=True)
        rows.append([float(v) for v in done.stdout.split()])
    return [statistics.median(column) for column in zip(*rows)]


def main():
    print(f"{'Plotter() ready to plot':<34}{'first ms':>10}{'later ms':>10}{'reopened ms':>13}")
    headless = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    conditions = [("off-screen (no display)", headless)]
    if os.environ.get("DISPLAY"):
        conditions.append(("on the display (" + os.environ["DISPLAY"] + ")", dict(os.environ)))
    for name, environment in conditions:
        first, later, again = measure(environment)
        print(f"{name:<34}{first:>10.1f}{later:>10.1f}{again:>13.1f}")


if __name__ == "__main__":
    main()
