"""Times Plotter construction, ready to plot: the first of a fresh interpreter (the Qt
application, the display or off-screen OpenGL and the first cell) and later ones while another
Plotter lives, and again after every Plotter was closed; the median of five fresh processes,
off-screen (no DISPLAY) and on the display given (Xvfb under bench.sh)."""
import statistics

from bench_conditions import conditions, numbers_of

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


def main():
    print(f"{'Plotter() ready to plot':<34}{'first ms':>10}{'later ms':>10}{'reopened ms':>13}")
    for name, environment in conditions():
        rows = [numbers_of(ONE_PROCESS, environment) for _ in range(5)]
        first, later, again = (statistics.median(column) for column in zip(*rows))
        print(f"{name:<34}{first:>10.1f}{later:>10.1f}{again:>13.1f}")


if __name__ == "__main__":
    main()
