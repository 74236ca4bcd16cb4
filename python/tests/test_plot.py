"""harrier.Plot, the handle every plotting call returns (restyle, hide, remove, update, append), and what the
module tells its user: messages as warnings, refusals that name the argument, the sizes images are saved at."""
import io
import re
import struct

import numpy as np
import pandas as pd
import pytest

import harrier


@pytest.fixture
def chart():
    p = harrier.Plotter()
    y = np.linspace(10, 20, 50).astype(np.float32)
    yield p, p.line(y, name="SMA", color="red", width=3), p.line(y + 100, name="Upper", color="blue", width=3)
    p.close()


def red_pixels(p):
    pixels, width, height = p._grab_frame_buffer(0, 0)
    bgra = np.frombuffer(pixels, np.uint8).reshape(height, width, 4)
    return int(((bgra[..., 2] > 200) & (bgra[..., 1] < 60) & (bgra[..., 0] < 60)).sum())


def test_restyle_hide_and_remove_change_the_frame_and_the_readouts(chart):
    p, sma, upper = chart
    assert red_pixels(p) > 50
    sma.set_settings(color="blue")
    assert red_pixels(p) == 0 and sma.settings()["width"] == 3.0 and sma.name == "SMA"
    sma.set_settings(color="red", name="SMA 20")
    sma.set_visible(False)
    assert red_pixels(p) == 0 and not sma.visible
    sma.set_visible(True)
    assert red_pixels(p) > 50 and sma.name == "SMA 20"
    assert sma.values_at(0) == [{"plot": "SMA 20", "label": "", "value": 10.0}]
    assert p.plots() == [sma, upper]
    sma.remove()
    assert red_pixels(p) == 0 and not sma.alive and upper.alive
    assert p.plots() == [upper]
    assert repr(sma) == "<harrier.Plot line, removed>"
    with pytest.raises(RuntimeError, match='The line plot "SMA 20" was removed'):
        sma.set_visible(True)


def test_refusals_name_the_keyword_and_change_nothing(chart):
    p, sma, _ = chart
    with pytest.raises(TypeError, match="unknown keyword 'colour'; did you mean 'color'"):
        sma.set_settings(colour="blue")
    with pytest.raises(ValueError):
        sma.set_settings(width=-1)
    with pytest.raises(TypeError, match='price_format takes "decimals" and "min_move", not "decimal"'):
        sma.set_settings(price_format={"decimal": 3})
    with pytest.raises(ValueError, match="decimals must be between 0 and 8, not 12"):
        sma.set_settings(price_format={"decimals": 12})
    sma.set_settings(price_format={"min_move": 0.25})
    assert sma.settings()["price_format"] == {"min_move": 0.25}
    assert red_pixels(p) > 50 and sma.settings()["width"] == 3.0


def test_handles_compare_hash_and_describe_themselves(chart):
    p, sma, upper = chart
    assert sma == sma and sma != upper and len({sma, upper, sma}) == 2
    assert repr(upper) == "<harrier.Plot line 'Upper', 50 datapoints>"
    assert (sma.kind, sma.linked_subplot, sma.cell, sma.size) == ("line", 0, (0, 0), 50)
    p.close()
    with pytest.raises(RuntimeError, match="its Plotter was closed"):
        sma.values_at(0)


def test_a_frame_gives_handles_to_its_candles_and_volume():
    p = harrier.Plotter()
    close = np.linspace(10, 20, 30)
    frame = pd.DataFrame({"Open": close - 1, "High": close + 1, "Low": close - 2, "Close": close,
                          "Volume": np.arange(30.0)}, index=pd.date_range("2024-01-01", periods=30))
    candles, volume = p.candlestick_dataframe(frame, volume=True, name="AAA")
    assert (candles.kind, candles.name, volume.kind, volume.name, volume.linked_subplot) == (
        "candlestick", "AAA", "bar", "Volume", 1)
    assert p.plots(1) == [volume]
    alone = p.candlestick_dataframe(frame[["Open", "High", "Low", "Close"]], name="BBB")
    assert isinstance(alone, harrier.Plot) and alone.name == "BBB"
    p.close()


def test_update_changes_only_its_plot(chart):
    _, sma, upper = chart
    sma.update(np.full(50, 15, np.float32), changed_from=0)
    assert sma.values_at(3)[0]["value"] == 15.0
    assert upper.values_at(3)[0]["value"] == pytest.approx(110 + 10 / 49 * 3, rel=1e-6)
    with pytest.raises(ValueError, match="update_series grows them together"):
        sma.update(np.ones(60, np.float32), changed_from=50)


def test_append_grows_every_plot_of_the_subplot_and_fills_its_gaps():
    with harrier.Plotter() as p:
        times = pd.date_range("2024-01-01", periods=5, freq="D")
        c = np.arange(5, dtype=np.float32) + 100
        candles = p.candlestick(c, c + 1, c - 1, c, dates=times)
        sma = p.line(c, name="SMA")
        candles.append([105], [106], [104], [105.5], dates=[times[-1] + pd.Timedelta(days=1)])
        assert candles.size == sma.size == 6
        assert sma.values_at(5) == []  # a gap until its own row comes
        sma.append(104.5)
        assert sma.values_at(5)[0]["value"] == 104.5
        assert candles.values_at(5)[3] == {"plot": "Candles", "label": "Close", "value": 105.5}
        assert pd.Timestamp(p.x_view()["last_time"]) == (times[-1] + pd.Timedelta(days=1)).tz_localize("UTC")
        with pytest.raises(ValueError, match="dates= must give"):
            candles.append([1], [2], [0], [1])
        with pytest.raises(ValueError, match="takes 4 arrays"):
            candles.append([1])
        assert candles.size == 6


def test_messages_reach_python_as_warnings_or_the_handler_given(capfd):
    p = harrier.Plotter()
    y = np.ones(5, dtype=np.float32)
    p.line(y, dates=["a", "b", "c", "d", "e"])
    p.set_legend(["first"])
    p._grab_frame_buffer(0, 0)
    with pytest.warns(harrier.HarrierWarning, match="dates already exist on the plot"):
        p.line(y, dates=["f", "g", "h", "i", "j"], replace_dates=True)
    assert "NUM LABELS" not in capfd.readouterr().out, "notes are not printed in Python"
    heard = []
    harrier.set_message_handler(lambda kind, text: heard.append((kind, text)))
    try:
        p.set_legend(["first", "second"])
        p._grab_frame_buffer(0, 0)
        p.line(y, dates=["k", "l", "m", "n", "o"], replace_dates=True)
    finally:
        harrier.set_message_handler(None)
    assert ("info", "NUM LABELS: 2") in heard
    assert any(kind == "warning" and "Dates will be updated" in text for kind, text in heard)
    p.close()


def test_other_dates_are_refused_unless_they_replace_the_cells_dates():
    times = pd.date_range("2024-03-04 09:30", periods=50, freq="min")
    p = harrier.Plotter()
    closes = np.linspace(100, 110, 50)
    candles = p.candlestick(closes, closes + 1, closes - 1, closes, dates=times)
    p.line(closes, dates=times.copy())  # the same dates, another object: nothing changes
    with pytest.raises(ValueError) as refused:
        p.line(closes, dates=times + pd.Timedelta(days=1))
    assert str(refused.value) == (
        "line(): These dates differ from the x axis' dates at datapoint 0: the axis has 2024-03-04 09:30:00.000000, "
        "these dates 2024-03-05 09:30:00.000000. Plot with the axis' dates, or pass replace_dates=True.")
    assert len(p.plots()) == 2
    with pytest.warns(harrier.HarrierWarning, match="Dates will be updated"):
        p.line(closes, dates=times + pd.Timedelta(days=1), replace_dates=True)
    assert pd.Timestamp(p.x_view()["last_time"]) == (times[-1] + pd.Timedelta(days=1)).tz_localize("UTC")
    p.close()


def test_integer_dates_are_read_only_in_the_unit_given():
    seconds = np.arange(1_700_000_000, 1_700_000_000 + 60 * 5, 60, dtype=np.int64)
    y = np.arange(5, dtype=np.float32)
    p = harrier.Plotter()
    with pytest.raises(TypeError, match=r'dates are integers \(int64\): give dates_unit="s", "ms", "us" or "ns"'):
        p.line(y, dates=seconds)
    assert p.plots() == []
    p.line(y, dates=seconds, dates_unit="s")
    assert pd.Timestamp(p.x_view()["last_time"]) == pd.Timestamp(int(seconds[-1]), unit="s", tz="UTC")
    # The same instants in another unit are the same dates.
    p.bar(y, dates=seconds * 1_000_000_000, dates_unit="ns")
    for dates, unit, message in [(seconds, "minutes", 'dates_unit must be "s", "ms", "us" or "ns", not "minutes"'),
                                 (seconds, 1, "dates_unit must be .* not a int"),
                                 (seconds.astype(float), "s", "integer dates .* these dates are float64")]:
        with pytest.raises(ValueError, match=message):
            p.line(y, dates=dates, dates_unit=unit)
    assert len(p.plots()) == 2
    p.close()


@pytest.mark.parametrize("values, dtype", [
    (np.array(["2024-01-01", "2024-01-02"], dtype="datetime64[ns]"), "datetime64"),
    (np.array([1, 2], dtype="timedelta64[s]"), "timedelta64"),
    (np.array([1 + 2j, 3 + 0j]), "complex128"),
    (np.array([True, False]), "bool"),
    (np.array([1.0, 2.0], dtype=object), "object"),
    (pd.Series([True, False]), "bool"),
    (pd.Series(pd.to_datetime(["2024-01-01", "2024-01-02"])), "datetime64"),
])
def test_values_of_another_kind_are_refused_naming_the_argument_and_dtype(values, dtype):
    p = harrier.Plotter()
    with pytest.raises(ValueError, match=rf"^line\(\): y must hold numbers, not values of dtype {dtype}"):
        p.line(values)
    assert p.plots() == []
    p.line(pd.Series([1.0, None, 3.0], dtype=object))  # a pandas column of numbers and gaps still draws
    p.close()


# A name of the library's C++ (ySize, linkedSubplotIdx, savePng) in a Python message.
LIBRARY_WORD = re.compile(r"\b[a-z]+[A-Z][A-Za-z]*\b")


def test_every_method_names_an_unknown_keyword_or_a_wrong_type_and_never_prints_the_data():
    p = harrier.Plotter()
    plot = p.line(np.ones(10, dtype=np.float32))
    huge = np.arange(100_000, dtype=np.float64)
    methods = [(p, name) for name, value in list(vars(harrier._core.Plotter).items()) + list(vars(harrier.Plotter).items())
               if callable(value) and not name.startswith("_")]
    methods += [(plot, name) for name, value in vars(harrier.Plot).items() if callable(value) and not name.startswith("_")]
    assert len(methods) > 70 and (p, "candlestick_dataframe") in methods and (plot, "update") in methods
    for owner, name in methods:
        with pytest.raises(TypeError) as refused:
            getattr(owner, name)(zzz=huge)
        text = str(refused.value)
        assert text.startswith(f"{name}() got an unknown keyword 'zzz'"), text
        assert len(text) < 200, name
        with pytest.raises(Exception) as refused:
            getattr(owner, name)(object(), object(), huge, huge, huge, huge, huge, huge, huge, huge, huge, huge)
        text = str(refused.value)
        assert text.startswith(f"{name}()") and len(text) < 300, text[:300]
        assert not LIBRARY_WORD.search(text), text
    with pytest.raises(TypeError, match=r"^set_y_limits\(\): min takes float \| np\.floating\[Any\] \| None, not str\.$"):
        p.set_y_limits("low", 2.0)
    with pytest.raises(TypeError, match=r"^save_png\(\) got an unknown keyword 'scal'; did you mean 'scale'\?$"):
        p.save_png("chart.png", scal=2)
    p.close()


def test_a_long_text_quoted_back_is_shortened():
    p = harrier.Plotter()
    p.line(np.ones(10, dtype=np.float32))
    for call in [lambda: p.set_x_view("x" * 500, None), lambda: p.set_time_zone("Z" * 300),
                 lambda: p.set_background_color("q" * 300), lambda: p.save_png("/nonexistent/" + "d" * 200 + ".png")]:
        with pytest.raises((ValueError, RuntimeError)) as refused:
            call()
        text = str(refused.value)
        assert len(text) < 300 and "…" in text, text
        assert not re.search(r"[xZqd]{81}", text), text
    with pytest.raises(RuntimeError, match=r'"/nonexistent/d{47}…d{11}\.png"'):
        p.save_png("/nonexistent/" + "d" * 200 + ".png")
    p.close()


# One refusal of each kind of check a method makes on its values, in the caller's words.
@pytest.mark.parametrize("call, message", [
    (lambda p, y: p.bar(y[:5]), r"^bar\(\): the series holds 5 datapoints, the plots of the cell 10 \(every series"),
    (lambda p, y: p.update_series([[y]], size=11), r"^update_series\(\) needs changed_from\.$"),
    (lambda p, y: p.set_x_limits(pd.NaT, None), r"^set_x_limits\(\): NaT \(a missing time\) is no time point"),
    (lambda p, y: p.candlestick_dataframe(1, 2, 3, 4), r"^candlestick_dataframe\(\) takes 3 arguments, not 4\.$"),
    (lambda p, y: p.set_x_view(5, 2), r"^set_x_view\(\): "),
    (lambda p, y: p.set_time_zone("Mars/Olympus"), r"^set_time_zone\(\): The time zone \"Mars/Olympus\""),
    (lambda p, y: p.add_timer(-1, lambda: None), r"^add_timer\(\): "),
    (lambda p, y: p.shade_range(8, 2), r"^shade_range\(\): the range ends"),
    (lambda p, y: p.candlestick_dataframe(pd.Series(y)), r"^candlestick_dataframe\(\): frame must be a pandas DataFrame"),
    (lambda p, y: p.candlestick_dataframe(pd.DataFrame({"open": y}), dates=y), r"^candlestick_dataframe\(\) got an unknown "
                                                                              r"keyword 'dates'"),
    (lambda p, y: p.trades(pd.DataFrame({"entry_time": [1]})), r"^trades\(\): the DataFrame has no"),
    (lambda p, y: p.plots()[0].update(y[:3], changed_from=7), r"^update\(\): "),
    (lambda p, y: p.plots()[0].values_at(99), r"^values_at\(\): "),
])
def test_refusals_name_the_python_method_in_python_words(call, message):
    p = harrier.Plotter()
    y = np.ones(10, dtype=np.float32)
    p.line(y)
    with pytest.raises((ValueError, TypeError, RuntimeError, IndexError)) as refused:
        call(p, y)
    assert re.search(message, str(refused.value)), str(refused.value)
    assert not LIBRARY_WORD.search(str(refused.value)), str(refused.value)
    p.close()


def test_a_cell_and_the_window_save_at_the_sizes_their_docstrings_give():
    p = harrier.Plotter(800, 600)
    p.line(np.ones(10, dtype=np.float32))
    cell, window = io.BytesIO(), io.BytesIO()
    p.save_png(cell)
    p.save_window_png(window)
    size = lambda png: struct.unpack(">II", png[16:24])  # noqa: E731  (the PNG header's width, height)
    assert size(cell.getvalue()) == (778, 578) and "778 x 578" in harrier.Plotter.save_png.__doc__
    assert size(window.getvalue()) == size(p._repr_png_()) == (800, 600)
    assert "800 x 600" in harrier.Plotter.save_window_png.__doc__ and "800 x 600" in harrier.Plotter._repr_png_.__doc__
    p.close()
