"""Plot.append: one row at a time onto a history of 1e7 candles with an average beside them, the
history copied once into the module's buffers on the first append (reported apart)."""
import time

import numpy as np

import harrier

N = 10_000_000
ROWS = 2_000


def main():
    close = (100 + np.cumsum(np.random.default_rng(1).standard_normal(N))).astype(np.float32)
    with harrier.Plotter() as p:
        candles = p.candlestick(close, close + 1, close - 1, close)
        average = p.line(close, name="Average")
        began = time.perf_counter()
        candles.append([close[-1]], [close[-1] + 1], [close[-1] - 1], [close[-1]])
        average.append(float(close[-1]))
        first = time.perf_counter() - began
        began = time.perf_counter()
        for i in range(ROWS):
            value = float(close[-1]) + i * 0.01
            candles.append(value, value + 1, value - 1, value)
        each = (time.perf_counter() - began) / ROWS
    print(f"append, 1e7 candles beside an average: first append (copies the history) {first * 1e3:.1f} ms; "
          f"then {each * 1e3:.3f} ms a row (mean of {ROWS}, warm)")


if __name__ == "__main__":
    main()
