"""The synthetic candle generator, against a re-derivation in NumPy single precision."""
import ctypes
import datetime

import numpy as np
import pytest

import harrier


# The C library's single-precision logarithm (NumPy's own float32 log may differ by an ulp).
_libm = ctypes.CDLL("libm.so.6")
_libm.logf.restype = ctypes.c_float
_libm.logf.argtypes = [ctypes.c_float]


def logf(x):
    return np.float32(_libm.logf(float(x)))


class Reference:
    """minstd_rand and Marsaglia's polar method, step by step, in float32."""

    def __init__(self, seed):
        self.state = seed % 2147483647 or 1

    def uniform(self):
        self.state = self.state * 48271 % 2147483647
        return np.float32(self.state - 1) * np.float32(2.0 ** -31)

    def polar_source(self):
        kept = None
        while True:
            if kept is not None:
                value, kept = kept, None
                yield value
                continue
            while True:
                u = np.float32(2) * self.uniform() - np.float32(1)
                v = np.float32(2) * self.uniform() - np.float32(1)
                s = u * u + v * v
                if not (s > 1 or s == 0):
                    break
            f = np.sqrt(np.float32(-2) * logf(s) / s, dtype=np.float32)
            kept = v * f
            yield u * f


def reference_candles(n, seed):
    ref = Reference(seed)
    a, b, c = ref.polar_source(), ref.polar_source(), ref.polar_source()
    phi, start, err, hl = np.float32(0.999999), np.float32(2000), np.float32(2), np.float32(0.5)
    vm, vs, vmin = np.float32(1000), np.float32(250), np.float32(10)
    out = {k: [] for k in ("open", "high", "low", "close", "volume")}
    previous = start
    for _ in range(n):
        o = previous
        cl = phi * o + err * next(a)
        up = abs(hl * next(b))
        down = abs(hl * next(b))
        out["open"].append(o)
        out["close"].append(cl)
        out["high"].append(max(o, cl) + up)
        out["low"].append(min(o, cl) - down)
        out["volume"].append(max(vmin, vs * next(c) + vm))
        previous = cl
    return {k: np.array(v, dtype=np.float32) for k, v in out.items()}


def test_matches_the_reference_derivation():
    data = harrier.get_toy_candlestick_data(25, seed=12345)
    expected = reference_candles(25, 12345)
    for key in ("open", "high", "low", "close", "volume"):
        np.testing.assert_array_equal(data[key], expected[key], err_msg=key)


def test_seeded_calls_repeat_and_the_result_holds_its_invariants():
    first = harrier.get_toy_candlestick_data(200, seed=1)
    again = harrier.get_toy_candlestick_data(200, seed=1)
    assert list(first) == ["open", "high", "low", "close", "volume", "dates"]
    for key in ("open", "high", "low", "close", "volume"):
        assert first[key].dtype == np.float32 and len(first[key]) == 200
        np.testing.assert_array_equal(first[key], again[key])
    assert np.all(first["high"] >= np.maximum(first["open"], first["close"]))
    assert np.all(first["low"] <= np.minimum(first["open"], first["close"]))
    assert np.all(first["volume"] >= 10.0)
    np.testing.assert_array_equal(first["open"][1:], first["close"][:-1])
    # Seeds 0 and 2^31 - 1 both start the engine at state 1.
    np.testing.assert_array_equal(harrier.get_toy_candlestick_data(5, seed=0)["close"],
                                  harrier.get_toy_candlestick_data(5, seed=2147483647)["close"])


def test_dates_and_flat_closes():
    start = datetime.datetime(2024, 5, 1)
    data = harrier.get_toy_candlestick_data(3, start_date=start, time_resolution=datetime.timedelta(days=1),
                                            error_std=0.0, phi=1.0, start_value=100.0, seed=7)
    assert data["dates"] == [datetime.datetime(2024, 5, d, tzinfo=datetime.timezone.utc) for d in (1, 2, 3)]
    assert list(data["open"]) == [100.0] * 3 and list(data["close"]) == [100.0] * 3
    seconds = harrier.get_toy_candlestick_data(2, seed=7)["dates"]
    assert seconds[1] - seconds[0] == datetime.timedelta(seconds=1)


@pytest.mark.parametrize("n", [0, -5])
def test_a_count_below_one_is_refused(n):
    with pytest.raises(ValueError, match="N must be a positive number of candles"):
        harrier.get_toy_candlestick_data(n)
