"""Trades on an intraday chart: entries and exits from a table joined by their profit or loss,
the regular sessions shaded, a labelled price line and the newest close tagged on the axis.
Writes the README's picture (no display needed):
PYTHONPATH=build/python python3 examples/trades.py docs"""
import sys

import numpy as np
import pandas as pd

import harrier


def candles(n, seed=11):
    rng = np.random.default_rng(seed)
    # Prices at the index future's tick of 0.25.
    close = np.round(4800 * np.exp(np.cumsum(rng.normal(0.0, 0.0018, n))) * 4) / 4
    open_ = np.concatenate([[close[0]], close[:-1]])
    spread = np.round(np.abs(rng.normal(0, 0.0012, n)) * close * 4) / 4
    times = pd.date_range("2024-03-04 00:00", periods=n, freq="30min", tz="America/New_York")
    return pd.DataFrame({"Open": open_, "High": np.maximum(open_, close) + spread,
                         "Low": np.minimum(open_, close) - spread, "Close": close}, index=times)


def crossover_trades(df):
    fast, slow = df["Close"].rolling(6).mean(), df["Close"].rolling(18).mean()
    turns = np.sign(fast - slow).diff().fillna(0)
    rows = []
    points = list(df.index[turns != 0])
    for entry, turn in zip(points, points[1:]):
        # Out three bars before the next turn.
        exit_ = df.index[max(df.index.get_loc(entry) + 1, df.index.get_loc(turn) - 3)]
        side = "long" if turns[entry] > 0 else "short"
        rows.append({"entry_time": entry, "entry_price": df["Close"][entry], "exit_time": exit_,
                     "exit_price": df["Close"][exit_], "side": side})
    return pd.DataFrame(rows)


def main(folder):
    df = candles(3 * 48)
    with harrier.Plotter(width=1100, height=480, view="all") as plotter:
        plotter.candlestick_dataframe(df)
        for day in sorted(set(df.index.normalize())):
            plotter.shade_range(day + pd.Timedelta("9h30min"), day + pd.Timedelta("16h"), label="Session")
        plotter.trades(crossover_trades(df), background_color=(255, 255, 255, 210))
        plotter.add_price_line(float(df["High"].max()), label="Resistance", color="purple", dashed=True)
        plotter.set_title("Trades, sessions, a price line and the last price")
        plotter.save_png(f"{folder}/trades.png")
    print(f"wrote {folder}/trades.png")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
