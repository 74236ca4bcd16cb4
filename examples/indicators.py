"""Indicators the library computes: Bollinger bands over the candles, volume, RSI and MACD in
panes of their own, kept current as candles arrive. Writes the docs' picture (no display
needed): PYTHONPATH=build/python python3 examples/indicators.py docs"""
import sys

import numpy as np
import pandas as pd

import harrier


def candles(n, seed=7):
    rng = np.random.default_rng(seed)
    close = 150 * np.exp(np.cumsum(rng.normal(0.0004, 0.012, n)))
    open_ = np.concatenate([[close[0]], close[:-1]])
    spread = np.abs(rng.normal(0, 0.006, n)) * close
    times = pd.date_range("2024-01-02", periods=n, freq="B")
    return pd.DataFrame({"Open": open_, "High": np.maximum(open_, close) + spread,
                         "Low": np.minimum(open_, close) - spread, "Close": close,
                         "Volume": rng.uniform(1e6, 3e6, n)}, index=times)


def main(folder):
    df = candles(260)
    with harrier.Plotter(width=1100, height=720, view="all") as plotter:
        price, volume = plotter.candlestick_dataframe(df, volume=True, volume_height=0.15)
        plotter.bollinger(price, length=20)
        plotter.ema(price, length=50, color="darkorange")
        plotter.rsi(price)
        plotter.macd(price)
        plotter.set_title("Bollinger bands, volume, RSI and MACD, computed by the chart")
        plotter.save_png(f"{folder}/indicators.png")
    print(f"wrote {folder}/indicators.png")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
