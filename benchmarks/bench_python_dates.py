"""Times the conversion of 1e6 dates from pandas, NumPy and datetime objects to the time
points a chart's x axis holds (harrier.DatetimeVector, as dates= converts them), in a fresh
interpreter: the first call (cold, pandas' lazy set-up included) and the best of five (warm);
then live updates from pandas float64 columns of 1e6 and 1e7 candles with the newest one
changed (update_series), without and with their DatetimeIndex: the first call (converting
everything) and the median of later ones."""
import datetime
import time

import numpy as np
import pandas as pd

import harrier

N = 1_000_000


def timed(convert):
    started = time.perf_counter()
    convert()
    cold = time.perf_counter() - started
    warm = []
    for _ in range(5):
        started = time.perf_counter()
        convert()
        warm.append(time.perf_counter() - started)
    return cold, min(warm)


def main():
    aware = pd.date_range("2000-01-03 09:30", periods=N, freq="min", tz="America/New_York")
    naive = aware.tz_localize(None)
    inputs = [
        ("DatetimeIndex, America/New_York", aware),
        ("DatetimeIndex, naive", naive),
        ("datetime64[ns] array", naive.values),
        ("datetime64[s] array", naive.values.astype("datetime64[s]")),
        ("Series of datetime64[ns]", pd.Series(naive)),
        ("list of datetime.datetime", list(naive.to_pydatetime())),
    ]
    print(f"{'dates (1e6)':<34}{'cold ms':>10}{'warm ms':>10}")
    for name, values in inputs:
        cold, warm = timed(lambda: harrier.DatetimeVector(values))
        print(f"{name:<34}{cold * 1e3:>10.1f}{warm * 1e3:>10.1f}")
    assert harrier.DatetimeVector(aware)[0] == datetime.datetime(2000, 1, 3, 14, 30, tzinfo=datetime.timezone.utc)
    live_updates()


def live_updates():
    print(f"\n{'update_series, pandas float64':<34}{'first ms':>10}{'later ms':>10}")
    for n in (1_000_000, 10_000_000):
        rng = np.random.default_rng(1)
        close = pd.Series(100 + np.cumsum(rng.normal(0, 1, n)))
        index = pd.date_range("2000-01-03 09:30", periods=n, freq="min", tz="America/New_York")
        frame = pd.DataFrame({"open": close.shift(1).fillna(close[0]), "close": close}).set_index(index)
        frame["high"] = frame[["open", "close"]].max(axis=1) + 0.5
        frame["low"] = frame[["open", "close"]].min(axis=1) - 0.5
        columns = [frame["open"], frame["high"], frame["low"], frame["close"]]
        for dated in (False, True):
            with harrier.Plotter() as p:
                p.candlestick(*columns, dates=frame.index if dated else None)
                times = []
                for step in range(12):
                    for column in (frame["close"], frame["high"]):
                        column.iloc[-1] = column.iloc[-1] + 0.01  # the newest candle changed
                    started = time.perf_counter()
                    p.update_series([columns], n, n - 1, dates=frame.index if dated else None)
                    times.append(time.perf_counter() - started)
            name = f"{n:.0e} candles, one changed" + (", dates" if dated else "")
            print(f"{name:<34}{times[0] * 1e3:>10.1f}{np.median(times[1:]) * 1e3:>10.2f}")


if __name__ == "__main__":
    main()
