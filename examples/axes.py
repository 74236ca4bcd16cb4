"""Date axes a trader reads: ten years of daily candles on a log price scale, and
five-minute bars in New York time. Writes the two pictures of the README (no display
needed): PYTHONPATH=build/python python3 examples/axes.py docs"""
import datetime
import gc
import sys

import numpy as np

import harrier
from demo import write_png


def candles(closes, rng, spread_share):
    """Open, high, low, close around a path of closes."""
    opens = np.concatenate(([closes[0]], closes[:-1]))
    spread = np.abs(rng.normal(0.0, spread_share, closes.size)) * closes
    highs = np.maximum(opens, closes) + spread
    lows = np.minimum(opens, closes) - spread
    return [a.astype(np.float32) for a in (opens, highs, lows, closes)]


def weekdays(start, count, step, session):
    """`count` times `step` apart within each weekday's session (start, end) in UTC."""
    times = []
    day = start
    while len(times) < count:
        if day.weekday() < 5:
            t = day + session[0]
            while t < day + session[1] and len(times) < count:
                times.append(t)
                t += step
        day += datetime.timedelta(days=1)
    return times


def log_scale(path, rng):
    n = 2600
    closes = 8.0 * np.exp(np.cumsum(rng.normal(0.0009, 0.018, n)))
    dates = weekdays(datetime.datetime(2012, 1, 2), n, datetime.timedelta(days=1),
                     (datetime.timedelta(hours=21), datetime.timedelta(hours=22)))
    plotter = harrier.Plotter(width=900, height=500)
    plotter.add_linked_subplot(0.25)
    plotter.candlestick(*candles(closes, rng, 0.01), dates=harrier.DatetimeVector(dates))
    plotter.bar(rng.uniform(2e6, 9e6, n).astype(np.float32), linked_subplot_idx=1)
    plotter.set_x_limits(min=0, max=n - 1)
    plotter.set_y_scale("log", linked_subplot_idx=0)
    plotter.set_title("Ten years on a log price scale, volume in millions")
    write_png(path, *plotter._grab_frame_buffer(0, 0))


def time_zone(path, rng):
    n = 78 * 2
    closes = 100.0 + np.cumsum(rng.normal(0.0, 0.08, n))
    # 09:30 to 16:00 in New York is 14:30 to 21:00 UTC in January.
    dates = weekdays(datetime.datetime(2024, 1, 8), n, datetime.timedelta(minutes=5),
                     (datetime.timedelta(hours=14, minutes=30), datetime.timedelta(hours=21)))
    plotter = harrier.Plotter(width=900, height=400)
    plotter.candlestick(*candles(closes, rng, 0.0005), dates=harrier.DatetimeVector(dates))
    plotter.set_time_zone("America/New_York")
    plotter.set_x_limits(min=0, max=n - 1)
    plotter.set_title("Five-minute bars in New York time")
    write_png(path, *plotter._grab_frame_buffer(0, 0))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    rng = np.random.default_rng(11)
    log_scale(f"{folder}/log-scale.png", rng)
    gc.collect()  # one Plotter at a time
    time_zone(f"{folder}/time-zone.png", rng)


if __name__ == "__main__":
    main()
