"""Indicators from Python: computed by the library, read back as NumPy arrays, kept current."""
import numpy as np
import pytest

import harrier


def market(n, seed=4):
    rng = np.random.default_rng(seed)
    close = (100 + np.cumsum(rng.normal(0, 1, n))).astype(np.float32)
    open_ = np.concatenate([[100], close[:-1]]).astype(np.float32)
    high = (np.maximum(open_, close) + 0.5).astype(np.float32)
    low = (np.minimum(open_, close) - 0.5).astype(np.float32)
    volume = rng.uniform(1000, 2000, n).astype(np.float32)
    return open_, high, low, close, volume


def candle_chart(n):
    """A chart of n candles: the Plotter, the candles' Plot and the arrays (volume last)."""
    arrays = market(n)
    p = harrier.Plotter()
    return p, p.candlestick(*arrays[:4]), arrays


def rolling_mean(x, n):
    out = np.full(len(x), np.nan)
    sums = np.convolve(x.astype(np.float64), np.ones(n), "valid") / n
    out[n - 1:] = sums
    return out


def test_a_moving_average_reads_back_as_numpy_and_follows_appended_rows():
    p, candles, (_, _, _, c, _) = candle_chart(300)
    sma = p.sma(candles, 20)
    assert sma.computed and not candles.computed
    assert sma.name == "SMA" and sma.linked_subplot == 0
    np.testing.assert_allclose(sma.values(), rolling_mean(c, 20), rtol=1e-6)
    assert np.isnan(sma.values()[:19]).all()
    candles.append([c[-1]], [c[-1] + 2], [c[-1] - 1], [c[-1] + 1.5])
    grown = np.append(c, np.float32(c[-1] + 1.5))
    assert sma.size == 301
    np.testing.assert_allclose(sma.values(), rolling_mean(grown, 20), rtol=1e-6)
    p.close()


def test_panes_are_made_for_oscillators_and_go_with_them():
    p, candles, (*_, v) = candle_chart(200)
    volume = p.bar(v)
    rsi = p.rsi(candles)
    macd = p.macd(candles)
    obv = p.obv(candles, volume=volume)
    assert [rsi.linked_subplot, macd[0].linked_subplot, obv.linked_subplot] == [1, 2, 3]
    line, histogram, signal = (plot.values() for plot in macd)
    np.testing.assert_allclose(histogram[40:], line[40:] - signal[40:], atol=1e-4)
    assert ((rsi.values()[14:] >= 0) & (rsi.values()[14:] <= 100)).all()
    rsi.remove()
    assert [macd[0].linked_subplot, obv.linked_subplot] == [1, 2]
    candles.remove()
    assert not any(plot.alive for plot in macd) and not obv.alive
    with pytest.raises(ValueError):
        p.plots(1)
    p.close()


def test_the_general_form_names_every_kind_and_refuses_what_cannot_be_computed():
    p, candles, (_, _, _, c, _) = candle_chart(100)
    line = p.line(c)
    bands = p.indicator("bollinger", candles, length=10, deviations=1.5, pane=np.int64(0))
    assert [plot.kind for plot in bands] == ["line", "fill_between"]
    upper, lower = bands[1].values()
    np.testing.assert_allclose((upper - lower)[9:] / 2, [1.5 * np.std(c[i - 9:i + 1]) for i in range(9, 100)],
                               rtol=1e-4)
    for call, message in [(lambda: p.indicator("momentum", candles), 'Invalid indicator "momentum": use "sma"'),
                          (lambda: p.sma(candles, pane="left"), 'Invalid pane "left"'),
                          (lambda: p.sma(candles, pane=-1), "pane must be a linked subplot's index from 0, not -1."),
                          (lambda: p.vwap(candles), "vwap(): indicator: VWAP needs a volume plot."),
                          (lambda: p.atr(line), "atr(): indicator: ATR is computed from candles."),
                          (lambda: p.ema(candles, length=-3), "length must be between 1 and 100000")]:
        with pytest.raises(ValueError) as error:
            call()
        assert message in str(error.value)
    assert len(p.plots()) == 4
    p.close()
