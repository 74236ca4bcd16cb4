"""Filled series and colours per datapoint: an equity curve as an area, a P&L against its base
line, Bollinger bands filled between, and volume in each candle's colour. Writes the four
pictures of the README (no display needed): PYTHONPATH=build/python python3 examples/fills.py docs"""
import gc
import sys

import numpy as np
import pandas as pd

import harrier


def prices(rng, n, drift=0.0004, volatility=0.012, start=100.0):
    return (start * np.exp(np.cumsum(rng.normal(drift, volatility, n)))).astype(np.float32)


def area(path, rng):
    equity = prices(rng, 500, drift=0.001)
    plotter = harrier.Plotter(width=900, height=400)
    plotter.area(equity, name="Equity")
    plotter.set_x_limits(min=0, max=equity.size - 1)
    plotter.set_title("An equity curve as an area")
    plotter.save_png(path)


def baseline(path, rng):
    days = np.arange(400)
    pnl = (12.0 * np.sin(days / 45.0) + 0.5 * np.cumsum(rng.normal(0.0, 0.8, days.size))).astype(np.float32)
    plotter = harrier.Plotter(width=900, height=400)
    plotter.baseline(pnl, base=0.0, name="P&L")
    plotter.set_x_limits(min=0, max=pnl.size - 1)
    plotter.set_title("A P&L around zero")
    plotter.save_png(path)


def bands(path, rng):
    close = pd.Series(prices(rng, 300))
    mean = close.rolling(20).mean()
    deviation = close.rolling(20).std()
    plotter = harrier.Plotter(width=900, height=450)
    plotter.fill_between(mean + 2 * deviation, mean - 2 * deviation, first_name="Upper", second_name="Lower",
                         first_above_color=[0.13, 0.59, 0.95, 0.15])
    plotter.line(close, color=[0.2, 0.2, 0.2])
    plotter.line(mean, color=[0.13, 0.59, 0.95])
    plotter.set_x_limits(min=0, max=close.size - 1)
    plotter.set_title("Bollinger bands: the space between them filled")
    plotter.save_png(path)


def colored_volume(path, rng):
    n = 150
    close = prices(rng, n)
    open_ = np.concatenate(([close[0]], close[:-1]))
    spread = np.abs(rng.normal(0.0, 0.006, n)) * close
    frame = pd.DataFrame({"Open": open_, "High": np.maximum(open_, close) + spread,
                          "Low": np.minimum(open_, close) - spread, "Close": close,
                          "Volume": rng.uniform(2e6, 9e6, n)},
                         index=pd.bdate_range("2024-01-02", periods=n))
    plotter = harrier.Plotter(width=900, height=500)
    plotter.candlestick_dataframe(frame, volume=True)  # each volume bar in its candle's colour
    plotter.set_x_limits(min=0, max=n - 1)
    plotter.set_title("Volume coloured by the candle's direction")
    plotter.save_png(path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    rng = np.random.default_rng(7)
    for make, name in [(area, "area"), (baseline, "baseline"), (bands, "fill-between"),
                       (colored_volume, "colored-volume")]:
        make(f"{folder}/{name}.png", rng)
        gc.collect()  # one Plotter at a time


if __name__ == "__main__":
    main()
