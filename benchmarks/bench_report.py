"""A report of 20 charts, each a new Plotter of 1e5 one-minute candles with their volume in a
subplot below, saved as a 1200 x 800 PNG and closed (none lives between them): milliseconds a
chart in all and in its parts, medians of the 20 after one warm-up chart, off-screen (no
DISPLAY) and on the display given (Xvfb under bench.sh)."""
from bench_conditions import print_table

ONE_PROCESS = """
import io, time, numpy as np, harrier
n = 100_000
rng = np.random.default_rng(3)
close = (np.cumsum(rng.standard_normal(n)) + 1000).astype(np.float32)
open_ = np.roll(close, 1)
high = np.maximum(open_, close) + 0.5
low = np.minimum(open_, close) - 0.5
volume = rng.integers(100, 10_000, n).astype(np.float32)
dates = np.datetime64("2024-01-02T09:30") + np.arange(n).astype("timedelta64[m]")
parts = []
for chart in range(21):
    began = time.perf_counter()
    p = harrier.Plotter(width=1200, height=800)
    made = time.perf_counter()
    p.add_linked_subplot(0.25)
    p.candlestick(open_, high, low, close, dates=dates)
    p.bar(volume, dates=dates, linked_subplot_idx=1)
    plotted = time.perf_counter()
    p.save_png(io.BytesIO())
    saved = time.perf_counter()
    p.close()
    ended = time.perf_counter()
    if chart > 0:
        parts.append([(b - a) * 1000 for a, b in [(began, ended), (began, made), (made, plotted), (plotted, saved),
                                                  (saved, ended)]])
print(*[sorted(column)[len(column) // 2] for column in zip(*parts)])
"""


def main():
    print_table("20 charts of 1e5 candles + volume", [("chart ms", 10, ".1f"), ("Plotter()", 11, ".1f"),
                                                      ("plot calls", 12, ".1f"), ("save_png", 10, ".1f"),
                                                      ("close", 7, ".1f")], ONE_PROCESS)


if __name__ == "__main__":
    main()
