"""Getting started: a year of made-up daily candles with a 20-day average, and their volume in a
band below. Writes chart.png, then opens the window until it is closed."""
import numpy as np
import pandas as pd

import harrier

days = pd.date_range("2023-01-01", periods=250, freq="D")
steps = 2.0 * np.sin(np.arange(250) / 9.0) + 0.6 * np.cos(np.arange(250) * 1.7)
close = 100.0 + np.cumsum(steps)
frame = pd.DataFrame({"Open": close - steps, "Close": close}, index=days)
frame["High"] = frame[["Open", "Close"]].max(axis=1) + 0.8
frame["Low"] = frame[["Open", "Close"]].min(axis=1) - 0.8
frame["Volume"] = 1000.0 + 400.0 * (frame["Close"] - frame["Open"]).abs()

plotter = harrier.Plotter()
# Candles from the frame's columns, its volume in a new band below them.
candles, volume = plotter.candlestick_dataframe(frame, volume=True, name="ACME")
sma = plotter.line(frame["Close"].rolling(20).mean(), dates=frame.index, name="SMA 20",
                   color="orange", width=2)  # the leading NaNs are gaps
plotter.set_title("Getting started")

# Every plotting call returns a handle to its plot: restyle, hide, update or remove it.
sma.set_settings(width=3)
print(sma, "reads", sma.values_at(249)[0]["value"], "on the last day")

plotter.save_png("chart.png")
plotter.start()
