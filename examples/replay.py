"""Replays a day of one-minute bars as if live: a timer appends the next bar (update_series)
and keeps the last hour in view (set_x_view); a click on the chart pauses and resumes. With
--capture PATH it replays the morning without a window and writes the chart as a PNG.
PYTHONPATH=build/python python3 examples/replay.py [--capture replay.png]"""
import argparse
import datetime

import numpy as np

import harrier

BARS = 390  # 09:30 to 16:00
SHOWN = 60


def day_of_bars(seed=5):
    rng = np.random.default_rng(seed)
    close = 100.0 * np.exp(np.cumsum(rng.normal(0.0, 0.0008, BARS)))
    open_ = np.concatenate(([close[0]], close[:-1]))
    spread = np.abs(rng.normal(0.0, 0.0004, BARS)) * close
    start = datetime.datetime(2024, 3, 4, 14, 30, tzinfo=datetime.timezone.utc)
    dates = [start + datetime.timedelta(minutes=m) for m in range(BARS)]
    return [a.astype(np.float32) for a in (open_, np.maximum(open_, close) + spread,
                                           np.minimum(open_, close) - spread, close)], dates


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--capture", metavar="PATH")
    args = parser.parse_args()

    (open_, high, low, close), dates = day_of_bars()
    plotter = harrier.Plotter(width=900, height=450)
    plotter.set_time_zone("America/New_York")
    shown = 2
    # The arrays hold the whole day; the chart views the first `shown` bars of them.
    plotter.candlestick(open_[:shown], high[:shown], low[:shown], close[:shown],
                        dates=harrier.DatetimeVector(dates[:shown]))
    paused = False

    def toggle(event):
        nonlocal paused
        paused = not paused

    def step():
        nonlocal shown
        if paused or shown == BARS:
            return
        shown += 1
        plotter.update_series([[open_, high, low, close]], shown, shown - 1,
                              dates=harrier.DatetimeVector(dates[:shown]))
        plotter.set_x_view(max(0, shown - SHOWN), shown - 1)

    plotter.on_click(toggle)
    plotter.set_title("A day of one-minute bars, replayed (click to pause)")
    if args.capture:
        for _ in range(150):
            step()
        plotter.save_png(args.capture)
        print(f"wrote {args.capture}")
    else:
        plotter.add_timer(100, step)
        plotter.start()


if __name__ == "__main__":
    main()
