"""Times the conversion of 1e6 dates from pandas, NumPy and datetime objects to the time
points a chart's x axis holds (harrier.DatetimeVector, as dates= converts them), in a fresh
interpreter: the first call (cold, pandas' lazy set-up included) and the best of five (warm)."""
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


if __name__ == "__main__":
    main()
