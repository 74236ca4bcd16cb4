"""The Plotter binding: keywords and defaults, conversions, exceptions, lifetime, pixels."""
import datetime
import os
import gc

import inspect
import re

import numpy as np
import pandas as pd
import pytest

import harrier
from conftest import rgb_at

RED = [1.0, 0.0, 0.0]


def test_every_method_accepts_its_keywords_with_their_defaults(plotter):
    y = np.linspace(1.0, 2.0, 50, dtype=np.float32)
    calls = [
        lambda: plotter.set_background_color([0.1, 0.2, 0.3]),
        lambda: plotter.set_camera_settings(key_zoom_speed=3.0, lock_most_recent_date=True),
        lambda: plotter.set_crosshair_settings(on=False, font="consola", font_size=9, line_color=[1.0]),
        lambda: plotter.set_draw_line_settings(linewidth=0.5, color=[0.0, 1.0]),
        lambda: plotter.set_hover_value_settings(display_mode="only_under_mouse", border_color=[0.0, 0.0, 1.0]),
        lambda: plotter.add_linked_subplot(0.3),
        lambda: plotter.line(y, color=RED, width=0.8),
        lambda: plotter.bar(y, linked_subplot_idx=1, width_ratio=0.5, min_value=0.5),
        lambda: plotter.scatter(np.array([3, 7], dtype=np.int32), y, shape="triangle_up"),
        lambda: plotter.set_x_axis_settings(max_num_ticks=20, gridline_color=[0.5]),
        lambda: plotter.set_y_axis_settings(tick_label_decimal_places=0, linked_subplot_idx=1),
        lambda: plotter.set_y_axis_settings(compact_tick_labels=True, linked_subplot_idx=1),
        lambda: plotter.set_camera_settings(y_fit_headroom=0.1, linked_subplot_idx=0),
        lambda: plotter.set_y_scale("log", linked_subplot_idx=0),
        lambda: plotter.set_time_zone("Europe/London"),
        lambda: plotter.pin_y_axis(False, linked_subplot_idx=0),
        lambda: plotter.set_y_limits(min=0.1, max=3.0, linked_subplot_idx=0),
        lambda: plotter.set_x_limits(min=5, max=40),
        lambda: plotter.link_y_axes(True),
        lambda: plotter.set_title("Title", weight="bold"),
        lambda: plotter.set_x_label("x"),
        lambda: plotter.set_y_label("y", color=[0.2, 0.2, 0.2]),
        lambda: plotter.set_legend(harrier.StringVector(["line", "markers"]), linked_subplot_idx=0),
        lambda: plotter.set_legend(harrier.StringVector(["bars"])),
        lambda: plotter.add_subplot(0, 1, 1, 1),
        lambda: plotter.set_active_subplot(0, 0),
        lambda: plotter.resize_linked_subplots([0.6, 0.4]),
        lambda: plotter.set_key_binding("pan_left", "j"),
        lambda: plotter.set_key_binding("popup_lead_back", "Ctrl+Alt+P"),
        lambda: plotter.set_key_binding("remove_drawn_line", "delete"),
        lambda: plotter.set_key_binding("wheel_zoom_y", "ctrl+wheel"),
        lambda: plotter.set_key_binding("show_all", None),
    ]
    for call in calls:
        call()
    pixels, width, height = plotter._grab_frame_buffer(0, 0)
    assert pixels.dtype == np.uint8 and pixels.ndim == 1
    assert pixels.size == width * height * 4


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda p, y: p.set_title("t", font="Arial"), 'Invalid font "Arial": use "arial" or "consola".'),
        (lambda p, y: p.candlestick(y, y, y, y, mode="Line_close"),
         'Invalid candlestick mode "Line_close": use "full", "body_only", "no_caps", "line_open" or "line_close".'),
        (lambda p, y: p.set_hover_value_settings(display_mode="always"),
         'Invalid display mode "always": use "always_show", "only_under_mouse" or "off".'),
        (lambda p, y: p.scatter(np.array([1], dtype=np.int32), y, shape="square"),
         'Invalid scatter shape "square": use "circle", "triangle_up", "triangle_down" or "cross".'),
        (lambda p, y: p.set_legend(["a"], position="bottom"),
         'Invalid legend position "bottom": use "top_left", "top_right", "bottom_left", "bottom_right" or '
         '"away_from_data".'),
        (lambda p, y: p.set_x_label("x", weight="heavy"),
         "Invalid font weight: heavy (use thin, extralight, light, normal, regular, medium, demibold, bold, "
         "extrabold or black)"),
        (lambda p, y: p.line(np.zeros(0, dtype=np.float32)),
         "Cannot plot an empty series: at least one datapoint is required."),
        (lambda p, y: p.line(y, linked_subplot_idx=3), "linked_subplot_idx: 3is larger than the number of plots: 1"),
        (lambda p, y: p.line(y, color=[1.0, 2.0]), "CRITICAL_ERROR: RGBA color must be in the range [0, 1]"),
        (lambda p, y: p.line(np.zeros((3, 2), dtype=np.float32)), "y must be a one-dimensional array, not one of 2"
                                                                 " dimensions."),
        (lambda p, y: p.line(["a", "b"]), "y is not an array of numbers."),
        (lambda p, y: p.candlestick(y, y, y[:5], y), "Candlestick open, high, low, close vectors are not all the"
                                                     " same size."),
        (lambda p, y: p.set_x_axis_settings(max_num_ticks=51), "max_num_ticks cannot be bigger than 50."),
        (lambda p, y: p.set_y_limits(min=float("nan")), "The y limit min must be a finite number within float"
                                                        " range, not nan."),
        (lambda p, y: p.set_y_scale("logarithmic"), 'Invalid y scale "logarithmic": use "linear" or "log".'),
        (lambda p, y: p.set_camera_settings(y_fit_headroom=2.0), "y_fit_headroom must be between 0 and 1, not 2."),
        (lambda p, y: p.set_key_binding("pan_sideways", "J"),
         'Invalid input action "pan_sideways": use "pan_left", "pan_right", "zoom_in_x", "zoom_out_x", "pan_up", '
         '"pan_down", "zoom_in_y", "zoom_out_y", "zoom_at_edge", "draw_line", "show_all", "next_candle_mode", '
         '"toggle_gridlines", "popup_lead_back", "price_line", "remove_drawn_line", "drag_pan", "drag_zoom", '
         '"wheel_zoom_x", "wheel_zoom_y", "drag_scale_y" or "fit_y_axis".'),
        (lambda p, y: p.set_key_binding("pan_left", "hyper+J"),
         'set_key_binding: unknown modifier "hyper" in "hyper+J": use shift, ctrl or alt.'),
        (lambda p, y: p.set_key_binding("pan_left", "jj"),
         'set_key_binding: unknown key "jj" in "jj": use one character, a named key (delete, return, escape, '
         'space, left, f1, ...), left_button, right_button or wheel.'),
    ],
)
def test_refused_calls_raise_value_error_with_the_message(plotter, call, message):
    y = np.ones(10, dtype=np.float32)
    with pytest.raises(ValueError) as error:
        call(plotter, y)
    method = re.search(r"p\.(\w+)\(", inspect.getsource(call)).group(1)
    assert str(error.value) == f"{method}(): " + message.removeprefix(method + ": ")


def test_runtime_errors_and_type_errors(plotter):
    y = np.ones(10, dtype=np.float32)
    with pytest.raises(RuntimeError, match="Cannot activate subplot at row: 3, col: 3, it does not exist."):
        plotter._grab_frame_buffer(3, 3)
    with pytest.raises(RuntimeError, match="`scatter` cannot be the first plot"):
        plotter.scatter(np.array([1], dtype=np.int32), y)
    with pytest.raises(TypeError, match="dates must be None, a pandas DatetimeIndex"):
        plotter.line(y, dates={"a": 1})
    with pytest.raises(TypeError, match="label_names must be a sequence of str; item 1 is a int."):
        plotter.set_legend(["a", 1])
    with pytest.raises(ValueError, match="The window width must be between 16 and 16384, not 0."):
        harrier.Plotter(width=0)
    with pytest.raises(ValueError, match="y is a null pointer|must be a finite number above 0"):
        plotter.line(y, width=float("nan"))


def test_a_message_with_bytes_that_are_not_utf8_arrives_escaped(plotter, tmp_path):
    plotter.line(np.ones(5, dtype=np.float32))
    # A file name of the system's bytes (one not UTF-8), quoted by the refusal of its suffix.
    with pytest.raises(ValueError) as error:
        plotter.save_png(str(tmp_path / "caf\udce9.txt"))
    assert "caf\\xe9.txt" in str(error.value)


def test_text_in_every_script_is_drawn_and_bytes_that_are_not_utf8_are_refused_at_their_offset(plotter):
    plotter.line(np.ones(50, dtype=np.float32))
    before = plotter._grab_frame_buffer(0, 0)[0]
    plotter.set_legend(["\u682a\u4fa1 \u05e9\u05dc\u05d5\u05dd"])
    plotter.annotate(25, "\u0645\u0631\u062d\u0628\u0627 \U0001F680", y=1.0)
    plotter.add_price_line(1.0, label="Prix \u20ac")
    after = plotter._grab_frame_buffer(0, 0)[0]
    assert np.count_nonzero(np.asarray(after) != np.asarray(before)) > 300
    assert [item["text"] for item in plotter.list_annotations()] == ["\u0645\u0631\u062d\u0628\u0627 \U0001F680"]
    for call in (lambda: plotter.set_title(b"Prix \xe2\x82"),
                 lambda: plotter.annotate(3, b"ab\xff", y=1.0),
                 lambda: plotter.add_price_line(2.0, label=b"\xc0\xaf")):
        with pytest.raises(ValueError, match=r"\(\): Text is not valid UTF-8 at byte \d$"):
            call()
    assert len(plotter.list_annotations()) == 1


def test_string_options_of_the_constructor_are_checked():
    p = harrier.Plotter(color_mode="dark", axis_tick_label_font="consola")
    pixels, width, height = p._grab_frame_buffer(0, 0)
    assert rgb_at(pixels, width, height, 5, height - 5)[0] < 100
    del p
    gc.collect()
    for keywords, message in [({"color_mode": "drak"}, 'Invalid colour mode "drak": use "light" or "dark".'),
                              ({"axis_tick_label_font": "typo"}, 'Invalid font "typo": use "arial" or "consola".')]:
        with pytest.raises(ValueError) as error:
            harrier.Plotter(**keywords)
        assert str(error.value) == message
    gc.collect()


def test_series_are_viewed_without_copying_and_converted_otherwise():
    # Every kind of input draws the same flat red line across the middle of the band.
    inputs = [
        np.full(100, 2.0, dtype=np.float32),
        [2.0] * 100,
        np.full(100, 2.0, dtype=np.float64),
        np.full(200, 2.0, dtype=np.float32)[::2],
        np.full(100, 2, dtype=np.int64),
    ]
    for y in inputs:
        p = harrier.Plotter(width=500, height=400)
        p.line(y, color=RED, width=1.0)
        del y
        gc.collect()
        filler = [np.full(100, 99.0, dtype=np.float32) for _ in range(200)]  # would take freed memory
        pixels, width, height = p._grab_frame_buffer(0, 0)
        del filler
        middle = 25 + (height - 25) // 2
        # 100 datapoints fill the right two thirds of the initial view of 150 spacings.
        columns = range(width // 2, width - 60, 10)
        reds = [x for x in columns
                if any(rgb_at(pixels, width, height, x, middle + dy) == (255, 0, 0) for dy in range(-3, 4))]
        assert reds == list(columns)
        del p
        gc.collect()


def test_the_plotter_keeps_what_the_library_views_alive(plotter):
    y = np.full(100, 2.0, dtype=np.float32)
    labels = harrier.StringVector([f"d{i}" for i in range(100)])
    plotter.line(y, dates=labels, color=RED)
    import sys
    assert sys.getrefcount(y) > 2 and sys.getrefcount(labels) > 2  # held by the Plotter
    del y, labels
    gc.collect()
    plotter.set_x_limits(min="d10", max="d20")
    pixels, width, height = plotter._grab_frame_buffer(0, 0)
    assert any(rgb_at(pixels, width, height, width // 3, 25 + (height - 25) // 2 + dy) == (255, 0, 0)
               for dy in range(-3, 4))


def test_dates_scatter_and_limits_by_datetime(plotter):
    start = datetime.datetime(2024, 3, 1, 9, 30)
    times = harrier.DatetimeVector([start + datetime.timedelta(minutes=i) for i in range(60)])
    y = np.arange(60, dtype=np.float32)
    plotter.bar(y, dates=times)
    plotter.scatter(harrier.DatetimeVector([times[5]]), np.array([5.5], dtype=np.float32), shape="circle")
    plotter.set_x_limits(min=times[10], max=times[30])
    plotter.set_x_limits(min=None, max=datetime.datetime(2024, 3, 1, 10, 0))
    # Dates as users write them: between datapoints (the first after), ISO strings, numpy and pandas.
    plotter.set_x_limits(min=datetime.datetime(2024, 3, 1, 9, 40, 30), max="2024-03-01T10:00")
    assert plotter.x_view()["first"] == 11 and plotter.x_view()["last"] == 30
    plotter.set_x_limits(min=np.datetime64("2024-03-01T09:35"), max=pd.Timestamp("2024-03-01 09:50", tz="UTC"))
    assert plotter.x_view()["first"] == 5 and plotter.x_view()["last"] == 20
    plotter.scatter(harrier.DatetimeVector([start + datetime.timedelta(minutes=7, seconds=20)]),
                    np.array([5.5], dtype=np.float32))
    with pytest.raises(ValueError, match="lies after the last datapoint of the x axis"):
        plotter.set_x_limits(min=datetime.datetime(2030, 1, 1))
    with pytest.raises(ValueError, match=r'is not a date or time \(ISO 8601'):
        plotter.set_x_limits(min="yesterday")


def test_csv_files_are_read_from_python(plotter, tmp_path):
    path = tmp_path / "candles.csv"
    path.write_text("Date,Open,High,Low,Close\n2024-01-02,1,3,0.5,2\n2024-01-03,2,4,1.5,3\n")
    data = plotter._read_data_from_csv(str(path))
    assert list(data["close"]) == [2.0, 3.0]
    assert list(data["dates"]) == ["2024-01-02", "2024-01-03"]
    plotter.candlestick(data["open"], data["high"], data["low"], data["close"], dates=data["dates"])
    with pytest.raises(RuntimeError, match="no_such.csv"):
        plotter._read_data_from_csv(str(tmp_path / "no_such.csv"))


def test_charts_are_saved_as_png_files(plotter, tmp_path):
    plotter.line(np.arange(50, dtype=np.float32))
    plotter.set_title("Saved")
    plotter.save_png(str(tmp_path / "cell.png"))
    plotter.save_png(path=str(tmp_path / "cell2.png"), row=0, col=0, scale=2)
    plotter.save_window_png(str(tmp_path / "window.png"), scale=1)
    sizes = {}
    for name in ("cell.png", "cell2.png", "window.png"):
        data = (tmp_path / name).read_bytes()
        assert data[:8] == b"\x89PNG\r\n\x1a\n"
        sizes[name] = (int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big"))
    assert sizes["cell2.png"] == (2 * sizes["cell.png"][0], 2 * sizes["cell.png"][1])
    with pytest.raises(ValueError, match="scale must be between 1 and 4, not 5"):
        plotter.save_png(str(tmp_path / "x.png"), scale=5)
    with pytest.raises(RuntimeError, match="it does not exist"):
        plotter.save_png(str(tmp_path / "x.png"), row=2, col=2)
    with pytest.raises(RuntimeError, match="missing"):
        plotter.save_window_png(str(tmp_path / "missing" / "x.png"))
    assert sorted(p.name for p in tmp_path.iterdir()) == ["cell.png", "cell2.png", "window.png"]


def test_live_updates_view_the_latest_arrays_only(plotter):
    import weakref

    n = 200
    close = np.linspace(10, 20, n, dtype=np.float32)
    plotter.candlestick(close, close + 1, close - 1, close)
    plotter.line(close)
    first = [np.append(close, 21).astype(np.float32) for _ in range(2)]
    plotter.update_series([(first[0], first[0] + 1, first[0] - 1, first[0]), (first[1],)], size=n + 1,
                          changed_from=n)
    watched = weakref.ref(first[0])
    del first
    gc.collect()
    assert watched() is not None  # still viewed by the chart
    # Room for later datapoints is fine; the update views these arrays from now on.
    roomy = np.zeros(n + 10, dtype=np.float32)
    roomy[: n + 2] = np.append(close, [21, 22])
    plotter.update_series([(roomy, roomy + 1, roomy - 1, roomy), [roomy]], n + 2, n + 1)
    gc.collect()
    assert watched() is None
    assert plotter._grab_frame_buffer(0, 0)[1] > 0

    with pytest.raises(ValueError, match="Array 0 of plot 1 holds 5 values, fewer than the size 203"):
        plotter.update_series([(roomy, roomy, roomy, roomy), [roomy[:5]]], n + 3, n + 2)
    with pytest.raises(ValueError, match="A series cannot shrink"):
        plotter.update_series([(roomy, roomy + 1, roomy - 1, roomy), [roomy]], n, n)


def test_live_x_values_stay_alive_until_new_ones_replace_them(plotter):
    # The ordinary live pattern: a new candle with its dates, then ticks of that candle without.
    import weakref

    n = 50
    close = np.linspace(10, 20, n + 1, dtype=np.float32)
    start = datetime.datetime(2024, 3, 1, 9, 30)
    plotter.candlestick(close[:n], close[:n] + 1, close[:n] - 1, close[:n],
                        dates=[start + datetime.timedelta(minutes=i) for i in range(n)])
    times = harrier.DatetimeVector([start + datetime.timedelta(minutes=i) for i in range(n + 1)])
    plotter.update_series([(close, close + 1, close - 1, close)], size=n + 1, changed_from=n, dates=times)
    watched = weakref.ref(times)
    del times
    for tick in range(3):
        ticked = close.copy()
        ticked[n] += tick
        plotter.update_series([(ticked, ticked + 1, ticked - 1, ticked)], size=n + 1, changed_from=n)
    gc.collect()
    assert watched() is not None  # the x axis still reads them
    plotter.set_x_limits(min=start + datetime.timedelta(minutes=n - 5), max=start + datetime.timedelta(minutes=n))
    later = harrier.DatetimeVector([start + datetime.timedelta(minutes=i) for i in range(n + 1)])
    plotter.update_series([(close, close + 1, close - 1, close)], size=n + 1, changed_from=n, dates=later)
    gc.collect()
    assert watched() is None


def test_live_updates_refuse_wrong_types_naming_the_argument_and_change_nothing(plotter):
    n = 20
    close = np.linspace(10, 20, n, dtype=np.float32)
    plotter.candlestick(close, close + 1, close - 1, close)
    before = bytes(plotter._grab_frame_buffer(0, 0)[0])
    h, l, c = close + 1, close - 1, close
    cases = [
        ("abc", "plots must be a sequence with the arrays of each plot, not a str."),
        (5, "plots must be a sequence with the arrays of each plot, not a int."),
        ([None], "plots\\[0\\] must be a sequence of the plot's arrays, not a NoneType."),
        (["abcd"], "plots\\[0\\] must be a sequence of the plot's arrays, not a str."),
        ([("abc", h, l, c)], "Array 0 of plot 0 must be an array of numbers, not a str."),
        ([({"a": 1}, h, l, c)], "Array 0 of plot 0 must be an array of numbers, not a dict."),
        ([(None, h, l, c)], "Array 0 of plot 0 must be an array of numbers, not a NoneType."),
    ]
    for plots, message in cases:
        with pytest.raises(TypeError, match=message):
            plotter.update_series(plots, size=n, changed_from=n - 1)
    with pytest.raises(TypeError, match="dates must be x values such as candlestick's dates=, not a int."):
        plotter.update_series([(close, h, l, c)], size=n, changed_from=n - 1, dates=3)
    with pytest.raises(ValueError, match="Array 0 of plot 0 must hold numbers, not values of dtype object."):
        plotter.update_series([(np.array(["x"] * n, dtype=object), h, l, c)], size=n, changed_from=n - 1)
    with pytest.raises(TypeError, match="y must be an array of numbers, not a NoneType."):
        plotter.line(None)
    assert bytes(plotter._grab_frame_buffer(0, 0)[0]) == before


def test_paths_are_the_bytes_given(plotter, tmp_path):
    import os

    plotter.line(np.arange(20, dtype=np.float32))
    folder = os.fsencode(tmp_path)
    not_utf8 = folder + b"/chart-\xff\xfe.png"
    plotter.save_png(not_utf8)
    plotter.save_png(os.fsdecode(folder + b"/str-\xfe.png"))  # a str with the bytes escaped
    assert sorted(os.listdir(folder)) == [b"chart-\xff\xfe.png", b"str-\xfe.png"]
    assert open(not_utf8, "rb").read(8) == b"\x89PNG\r\n\x1a\n"


def test_timers_take_a_callable_and_a_sane_interval(plotter):
    plotter.add_timer(interval_ms=100, callback=lambda: None)
    with pytest.raises(ValueError, match="interval_ms must be between 1 and 3600000, not 0"):
        plotter.add_timer(0, lambda: None)
    with pytest.raises(TypeError):
        plotter.add_timer(100, 5)


def red_rows(pixels, width, height, x):
    """Rows (from the bottom) of a column that are red."""
    return [y for y in range(height) if rgb_at(pixels, width, height, x, y)[0] > 150
            and rgb_at(pixels, width, height, x, y)[1] < 100]


def test_a_log_scale_draws_exponential_growth_straight(plotter):
    y = (10.0 ** np.linspace(0.0, 4.0, 200)).astype(np.float32)
    plotter.line(y, color=RED, width=3.0)
    plotter.set_x_limits(min=0, max=199)

    def rows_along():
        pixels, width, height = plotter._grab_frame_buffer(0, 0)
        rows = []
        for share in (0.2, 0.45, 0.7):
            column = red_rows(pixels, width, height, int(share * (width - 60)))
            assert column, share
            rows.append(sum(column) / len(column))
        return rows

    low, middle, high = rows_along()
    assert middle - low < 0.2 * (high - middle)  # linear: the early values hug the bottom
    plotter.set_y_scale("log")
    low, middle, high = rows_along()
    assert abs((middle - low) - (high - middle)) <= 3  # log: evenly spaced


def test_time_zones_are_named_and_checked(plotter):
    dates = harrier.DatetimeVector([datetime.datetime(2024, 3, 18) + datetime.timedelta(hours=h) for h in range(48)])
    plotter.line(np.ones(48, dtype=np.float32), dates=dates)
    plotter.set_time_zone("America/New_York")
    with pytest.raises(ValueError, match='The time zone "Nowhere/Else" is not in the time zone database'):
        plotter.set_time_zone("Nowhere/Else")


def test_drawn_lines_are_managed_saved_and_loaded(plotter, tmp_path):
    plotter.line(np.linspace(1.0, 2.0, 100, dtype=np.float32))
    plotter.add_drawn_line(10, 1.1, 60, 1.6)
    plotter.add_price_line(1.5)
    assert plotter.drawn_lines() == [{"kind": "trend", "x0": 10.0, "y0": 1.1, "x1": 60.0, "y1": 1.6},
                                     {"kind": "price", "y": 1.5}]
    path = tmp_path / "lines.json"
    plotter.save_drawn_lines(str(path))
    plotter.remove_drawn_line(0)
    assert len(plotter.drawn_lines()) == 1
    plotter.clear_drawn_lines()
    assert plotter.drawn_lines() == []
    plotter.load_drawn_lines(str(path))
    assert len(plotter.drawn_lines()) == 2
    (tmp_path / "bad.json").write_text('{"format": "kestrel drawn lines", "version": 1, "subplots": [[{"kind": 1}]]}')
    with pytest.raises(RuntimeError, match='a line has no "kind"'):
        plotter.load_drawn_lines(str(tmp_path / "bad.json"))
    assert len(plotter.drawn_lines()) == 2
    with pytest.raises(ValueError, match="There is no drawn line 5"):
        plotter.remove_drawn_line(5)


def test_a_trend_line_between_two_dates(plotter):
    days = [datetime.datetime(2024, 1, 1) + datetime.timedelta(days=i) for i in range(20)]
    plotter.line(np.ones(20, dtype=np.float32), dates=harrier.DatetimeVector(days))
    plotter.add_drawn_line(days[2], 0.5, days[12], 1.5)
    assert plotter.drawn_lines() == [{"kind": "trend", "x0": 2.0, "y0": 0.5, "x1": 12.0, "y1": 1.5}]
    with pytest.raises(ValueError, match="first time point is not a datapoint"):
        plotter.add_drawn_line(datetime.datetime(1999, 1, 1), 0.5, days[12], 1.5)


def test_the_first_view_shows_the_newest_datapoints_or_all_and_a_short_series_fills_the_pane():
    import gc
    for view, n, expected in [(None, 30, (-0.75, 29.75)), (None, 1000, (999.75 - 150, 999.75)),
                              ("all", 1000, (-0.75, 999.75)), (500, 1000, (499.75, 999.75))]:
        p = harrier.Plotter(view=view) if view is not None else harrier.Plotter()
        p.line(np.arange(n, dtype=np.float32))
        p._grab_frame_buffer(0, 0)
        v = p.x_view()
        assert (v["from"], v["to"]) == expected, (view, n)
        del p
        gc.collect()
    with pytest.raises(ValueError, match='view must be "all", a number of datapoints or None'):
        harrier.Plotter(view="everything")
    gc.collect()
    with pytest.raises(TypeError, match="view must be"):
        harrier.Plotter(view=2.5)
    gc.collect()


def test_a_datetime_vector_takes_any_iterable():
    start = datetime.datetime(2024, 1, 1)
    generated = harrier.DatetimeVector(start + datetime.timedelta(days=i) for i in range(3))
    assert list(generated) == [datetime.datetime(2024, 1, d, tzinfo=datetime.timezone.utc) for d in (1, 2, 3)]
    with pytest.raises(TypeError, match="A DatetimeVector holds time points"):
        harrier.DatetimeVector(iter([1, 2]))


def test_a_misspelled_keyword_names_itself_and_its_close_matches(plotter):
    y = np.ones(1000, dtype=np.float32)
    for call, message in [
        (lambda: plotter.candlestick(y, y, y, y, upcolor=[1, 0, 0]), "candlestick() got an unknown keyword 'upcolor'; did you mean 'up_color'?"),
        (lambda: plotter.line(y, colour=[1, 0, 0]), "line() got an unknown keyword 'colour'; did you mean 'color'?"),
        (lambda: plotter.candlestick_dataframe(pd.DataFrame({"open": y, "high": y, "low": y, "close": y}),
                                               downcolor=[0, 0, 1]),
         "candlestick_dataframe() got an unknown keyword 'downcolor'; did you mean 'down_color'?"),
        (lambda: plotter.bar(y, zzz=1), "bar() got an unknown keyword 'zzz'."),
    ]:
        with pytest.raises(TypeError) as refused:
            call()
        assert str(refused.value) == message
    assert not subplot_has_plots(plotter)


def subplot_has_plots(plotter):
    try:
        plotter.set_x_view(0, 1)
    except RuntimeError:
        return False
    return True


def test_colours_take_css_names_hex_strings_and_0_to_255_integers():
    y = np.arange(20, dtype=np.float32)

    def drawn(color):
        p = harrier.Plotter(width=200, height=150)
        p.line(y, color=color)
        p.set_background_color("black")
        pixels = p._grab_frame_buffer(0, 0)[0].copy()
        del p
        gc.collect()
        return pixels

    orange = drawn([1.0, 0.6470588, 0.0])
    for same in ["orange", "#ffa500", "#FFA500FF", [255, 165, 0]]:
        assert np.array_equal(drawn(same), orange), same
    assert np.array_equal(drawn([1, 0, 0]), drawn("red")), "integers of 0 and 1 read as 0 to 1"
    for bad, error in [("notacolour", ValueError), ("#12345", ValueError), (3, TypeError), ([256, 0, 0], ValueError)]:
        p = harrier.Plotter()
        with pytest.raises(error):
            p.line(y, color=bad)
        del p
        gc.collect()


def test_messages_name_methods_and_keywords_as_python_spells_them(plotter):
    one, two = np.ones(3, dtype=np.float32), np.ones(4, dtype=np.float32)
    with pytest.raises(ValueError, match=r"^fill_between\(\): the first and second series are not the same size"):
        plotter.fill_between(one, two)
    with pytest.raises(ValueError, match=r"^link_cells\(\): there is no cell at row 5, column 5\.$"):
        plotter.link_cells([(0, 0), (5, 5)])
    with pytest.raises(ValueError, match=r"^line\(\): linked_subplot_idx: 4"):
        plotter.line(one, linked_subplot_idx=4)
    if not os.environ.get("DISPLAY"):
        with pytest.raises(RuntimeError, match="saved with save_png or save_window_png"):
            plotter.start()


def test_annotations_take_dates_and_texts_and_draw_where_asked(plotter):
    days = pd.date_range("2024-01-01", periods=60, freq="D")
    close = (100 + np.sin(np.arange(60) / 5.0)).astype(np.float32)
    plotter.line(close, dates=days)
    plotter.set_value_line(on=False)  # the texts near the top left are the annotations' alone
    before = plotter._grab_frame_buffer(0, 0)[0].copy()
    # A date between datapoints names the first after it; a pandas Timestamp and a string too.
    plotter.annotate(datetime.datetime(2024, 1, 10, 12), "Noon", y=101.0, text_color="magenta", shape="none")
    plotter.annotate(pd.Timestamp("2024-02-01"), "Feb", y=100.0, shape="square", color=[0, 0, 255])
    plotter.annotations(days[40:50], [f"n{i}" for i in range(10)], y=close[40:50], position="at_value")
    after = plotter._grab_frame_buffer(0, 0)[0]
    magenta = (after[2::4] > 200) & (after[1::4] < 90) & (after[0::4] > 200)
    assert magenta.sum() > 20 and not np.array_equal(before, after)
    plotter.clear_annotations()
    assert np.array_equal(plotter._grab_frame_buffer(0, 0)[0], before)
    with pytest.raises(ValueError, match="y is needed"):
        plotter.annotate(3, "no value")
    with pytest.raises(ValueError, match=r"^annotate\(\): The annotation's x 2024-03-05 00:00:00[.0]* UTC lies after the last datapoint"):
        plotter.annotate("2024-03-05", "late", y=1.0)
    with pytest.raises(TypeError, match="texts must be a sequence of str; item 1 is a int"):
        plotter.annotations([1, 2], ["a", 2], y=[1.0, 2.0])
    with pytest.raises(ValueError, match="annotation position"):
        plotter.annotate(3, "x", y=1.0, position="on_top")


def test_price_lines_carry_labels_through_files_and_the_newest_close_is_tagged(plotter, tmp_path):
    close = (100 + np.sin(np.arange(80) / 6.0)).astype(np.float32)
    plotter.candlestick(close - 0.2, close + 0.5, close - 0.5, close)
    tagged = plotter._grab_frame_buffer(0, 0)[0].copy()
    plotter.add_price_line(100.5, label="Resistance", color="purple", dashed=True)
    plotter.add_price_line(99.5)
    assert plotter.drawn_lines() == [{"kind": "price", "y": 100.5, "label": "Resistance"},
                                     {"kind": "price", "y": 99.5}]
    plotter.save_drawn_lines(tmp_path / "lines.json")
    plotter.clear_drawn_lines()
    plotter.load_drawn_lines(tmp_path / "lines.json")
    assert plotter.drawn_lines()[0]["label"] == "Resistance"
    with pytest.raises(ValueError, match="width must be above 0 and at most 100 pixels"):
        plotter.add_price_line(100.0, width=0.0)
    with harrier.Plotter(width=500, height=400) as untagged:
        untagged.candlestick(close - 0.2, close + 0.5, close - 0.5, close, last_price_tag=False)
        assert not np.array_equal(untagged._grab_frame_buffer(0, 0)[0], tagged)


def test_vertical_lines_and_shaded_ranges_take_dates_and_draw_behind(plotter):
    days = pd.date_range("2024-01-01", periods=60, freq="D")
    plotter.line(np.linspace(0, 1, 60, dtype=np.float32), dates=days)
    before = plotter._grab_frame_buffer(0, 0)[0].copy()
    plotter.shade_range("2024-01-10", pd.Timestamp("2024-01-20"), color="magenta", label="Session")
    plotter.add_vertical_line(np.datetime64("2024-02-01"), "Earnings", color=[0, 0, 255], dashed=False)
    after = plotter._grab_frame_buffer(0, 0)[0]
    magenta = (after[2::4] > 200) & (after[1::4] < 90) & (after[0::4] > 200)
    blue = (after[2::4] < 60) & (after[1::4] < 60) & (after[0::4] > 200)
    assert magenta.sum() > 1000 and blue.sum() > 50
    with pytest.raises(ValueError, match=r"^shade_range\(\): the range ends \(datapoint 9\) before it starts"):
        plotter.shade_range(20, 9)
    with pytest.raises(ValueError, match="width must be above 0 and at most 100 pixels"):
        plotter.add_vertical_line(3, width=-1.0)
    plotter.clear_annotations()
    assert np.array_equal(plotter._grab_frame_buffer(0, 0)[0], before)


def test_annotations_are_listed_and_removed_by_index(plotter):
    plotter.line(np.linspace(0, 1, 40, dtype=np.float32))
    plotter.annotate(5, "Buy", y=0.2)
    plotter.annotate(9, "Sell", position="above_bar", shape="arrow_down")
    plotter.add_vertical_line(12, "Open")
    plotter.shade_range(20, 25, label="Session")
    assert plotter.list_annotations() == [
        {"kind": "annotation", "x": 5, "text": "Buy", "position": "at_value", "y": pytest.approx(0.2)},
        {"kind": "annotation", "x": 9, "text": "Sell", "position": "above_bar"},
        {"kind": "vertical_line", "x": 12, "label": "Open"},
        {"kind": "range", "x": 20, "x_end": 25, "label": "Session"}]
    plotter.remove_annotation(2)
    assert [item["kind"] for item in plotter.list_annotations()] == ["annotation", "annotation", "range"]
    with pytest.raises(ValueError, match="There is no annotation 3: the linked subplot holds 3"):
        plotter.remove_annotation(3)


def test_trades_from_a_table_mark_entries_exits_and_join_them_by_profit_or_loss(plotter):
    days = pd.date_range("2024-01-01", periods=60, freq="D")
    close = (100 + 3 * np.sin(np.arange(60) / 6.0)).astype(np.float32)
    plotter.candlestick(close - 0.2, close + 0.5, close - 0.5, close, dates=days, last_price_tag=False)
    trades = pd.DataFrame({
        "Entry_Time": [days[5], days[30]], "entry_price": [100.5, 102.25],
        "exit_time": [days[15], days[40]], "exit_price": [102.0, 103.0],
        "side": ["long", "short"], "label": ["Breakout", None]})
    plotter.trades(trades, profit_color="lime", loss_color="magenta")
    items = plotter.list_annotations()
    assert [(i["kind"], i["x"], i.get("text")) for i in items] == [
        ("annotation", 5, "Breakout"), ("annotation", 30, "Short"), ("annotation", 15, "+1.50"),
        ("annotation", 40, "-0.75"), ("segment", 5, None), ("segment", 30, None)]
    assert items[4]["x_end"] == 15 and items[4]["y"] == 100.5 and items[4]["y_end"] == 102.0
    pixels = plotter._grab_frame_buffer(0, 0)[0]
    magenta = (pixels[2::4] > 200) & (pixels[1::4] < 90) & (pixels[0::4] > 200)
    lime = (pixels[2::4] < 90) & (pixels[1::4] > 200) & (pixels[0::4] < 90)
    assert magenta.sum() > 30 and lime.sum() > 30
    with pytest.raises(ValueError, match=r'^trades\(\): the DataFrame has no "exit_price" column'):
        plotter.trades(trades.drop(columns="exit_price"))
    with pytest.raises(ValueError, match=r'^trades\(\): the "side" of row 1 is \'flat\''):
        plotter.trades(trades.assign(side=["long", "flat"]))
    assert len(plotter.list_annotations()) == 6
