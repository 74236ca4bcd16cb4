"""Resident memory of live charts: 50 Plotters of 1,000 candles each (800 x 600, each drawn
once), in a fresh interpreter, off-screen (no DISPLAY) and on the display given (Xvfb under
bench.sh): just drawn, after a second idle, and after every one is closed. Megabytes of
VmRSS."""
from bench_conditions import print_table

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
    print_table("50 charts of 1e3 candles, MB", [("interpreter", 12, ".0f"), ("just drawn", 11, ".0f"),
                                                 ("50 idle", 9, ".0f"), ("a chart", 9, ".1f"), ("closed", 8, ".0f")],
                ONE_PROCESS)


if __name__ == "__main__":
    main()
