"""Resident memory of live charts: 50 Plotters of 1,000 candles each (800 x 600, each drawn
once), in a fresh interpreter, off-screen (no DISPLAY) and on the display given (Xvfb under
bench.sh): just drawn, after a second idle, and after every one is closed. Megabytes of
VmRSS."""
from bench_conditions import conditions, numbers_of

ONE_PROCESS = """
import time, numpy as np, harrier
def rss():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS")) / 1024
before = rss()
closes = np.cumsum(np.random.default_rng(7).standard_normal(1000)).astype(np.float32) + 100
charts = []
for _ in range(50):
    p = harrier.Plotter(width=800, height=600)
    p.candlestick(closes, closes + 1, closes - 1, closes)
    p._grab_frame_buffer(0, 0)
    charts.append(p)
drawn = rss()
# Idle a moment, as charts in a notebook are between captures.
harrier._process_events(1000)  # the main thread's loop, where charts live there
time.sleep(1)
alive = rss()
for p in charts:
    p.close()
print(before, drawn, alive, (alive - before) / 50, rss())
"""


def main():
    print(f"{'50 charts of 1e3 candles, MB':<30}{'interpreter':>12}{'just drawn':>11}{'50 idle':>9}{'a chart':>9}"
          f"{'closed':>8}")
    for name, environment in conditions():
        before, drawn, alive, each, closed = numbers_of(ONE_PROCESS, environment)
        print(f"{name:<30}{before:>12.0f}{drawn:>11.0f}{alive:>9.0f}{each:>9.1f}{closed:>8.0f}")


if __name__ == "__main__":
    main()
