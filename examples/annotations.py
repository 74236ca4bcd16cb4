"""Annotations: a strategy's entries and exits as arrows clear of the candles, and the news of
the day as a boxed note at its price. Writes the README's picture (no display needed):
PYTHONPATH=build/python python3 examples/annotations.py docs"""
import sys

import numpy as np
import pandas as pd

import harrier


def candles(n, seed=7):
    rng = np.random.default_rng(seed)
    close = 100 * np.exp(np.cumsum(rng.normal(0.0005, 0.012, n)))
    open_ = np.concatenate([[close[0]], close[:-1]])
    spread = np.abs(rng.normal(0, 0.006, n)) * close
    days = pd.bdate_range("2024-01-02", periods=n)
    return pd.DataFrame({"Open": open_, "High": np.maximum(open_, close) + spread,
                         "Low": np.minimum(open_, close) - spread, "Close": close}, index=days)


def main(folder):
    df = candles(120)
    fast, slow = df["Close"].rolling(5).mean(), df["Close"].rolling(20).mean()
    above = (fast > slow).astype(int).diff()
    buys, sells = df.index[above == 1], df.index[above == -1]
    with harrier.Plotter(width=900, height=420) as plotter:
        plotter.candlestick(df["Open"], df["High"], df["Low"], df["Close"], dates=df.index)
        plotter.line(slow, dates=df.index, color="orange", name="20-day mean")
        plotter.annotations(buys, ["Buy"] * len(buys), position="below_bar", shape="arrow_up", color="seagreen")
        plotter.annotations(sells, ["Sell"] * len(sells), position="above_bar", shape="arrow_down",
                            color="crimson")
        news = df.index[60]
        plotter.annotate(news, "Earnings beat", y=float(df["Close"].iloc[60]), shape="circle",
                         color="royalblue", background_color="lightyellow")
        plotter.set_title("Entries, exits and the news on the chart")
        plotter.save_png(f"{folder}/annotations.png")
    print(f"wrote {folder}/annotations.png")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
