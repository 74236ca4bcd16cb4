"""Python input as users pass it, and misuse: NumPy numbers and dates everywhere, dates outside
years 1 to 9999 refused, messages that keep every byte, file objects that take part of a PNG,
and conveniences that add all or nothing."""
import io
import os
import pathlib
import re
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import harrier

DAYS = pd.date_range("2024-01-01", periods=40, freq="D")


def candles(n):
    close = (100 + np.cumsum(np.sin(np.arange(n) / 3.0))).astype(np.float32)
    return close - 0.5, close + 1.0, close - 1.0, close


def plot_count(plotter, linked_subplot_idx):
    """How many plots a linked subplot holds, read through the legend's label-count check."""
    for count in range(0, 8):
        try:
            plotter.set_legend(["x"] * count, linked_subplot_idx=linked_subplot_idx)
            return count
        except ValueError as error:
            if "number of labels" not in str(error):
                return None  # no such linked subplot
    raise AssertionError("more plots than expected")


def test_numpy_numbers_and_dates_are_numbers_and_dates(plotter):
    o, h, l, c = candles(40)
    plotter.candlestick(o, h, l, c, dates=DAYS)
    plotter.add_drawn_line(np.int64(5), np.float32(90), np.int64(30), 100)
    plotter.add_drawn_line(np.datetime64("2024-01-03"), 95, pd.Timestamp("2024-01-20"), 101)
    lines = plotter.drawn_lines()
    assert lines[0] == {"kind": "trend", "x0": 5.0, "y0": 90.0, "x1": 30.0, "y1": 100.0}
    assert (lines[1]["x0"], lines[1]["x1"]) == (2.0, 19.0)
    plotter.set_x_limits(np.datetime64("2024-01-05T00:00"), np.int64(30))
    with pytest.raises(TypeError, match=r"add_drawn_line\(\): x0 and x1 must both be datapoint indices \(numbers\) or "
                                        r"both time points .* not a str and a int"):
        plotter.add_drawn_line("a", 1, 3, 2)
    with pytest.raises(TypeError, match="not a int64 and a datetime64"):
        plotter.add_drawn_line(np.int64(1), 1, np.datetime64("2024-01-03"), 2)
    assert len(plotter.drawn_lines()) == 2


@pytest.mark.parametrize("dates, message", [
    (np.array(["586574-01-01"], dtype="datetime64[s]").repeat(3), "lies outside years 1 to 9999"),
    (np.array([2020, 2021, 12000], dtype="datetime64[Y]"), "datapoint 2 lies outside years 1 to 9999"),
    (np.arange(6).astype("datetime64[D]").reshape(3, 2), "one-dimensional array, not one of 2 dimensions"),
])
def test_dates_outside_years_1_to_9999_or_of_two_dimensions_are_refused(plotter, dates, message):
    with pytest.raises(ValueError, match=message):
        plotter.line(np.ones(3, dtype=np.float32), dates=dates)
    assert plot_count(plotter, 0) == 0


def test_a_multiindex_names_the_fix(plotter):
    index = pd.MultiIndex.from_product([["AAA", "BBB"], DAYS[:5]], names=["symbol", "date"])
    o, h, l, c = candles(10)
    frame = pd.DataFrame({"Open": o, "High": h, "Low": l, "Close": c}, index=index)
    with pytest.raises(ValueError, match=r"df\.xs\(symbol\)"):
        plotter.candlestick_dataframe(frame)
    plotter.candlestick_dataframe(frame.xs("AAA"))
    assert plot_count(plotter, 0) == 1


def test_messages_keep_every_byte_of_what_they_quote(plotter):
    with pytest.raises(ValueError) as error:
        plotter.set_time_zone("UTC\0junk")
    assert str(error.value).startswith('set_time_zone(): The time zone "UTC\\0junk" is not in the time zone database')
    with pytest.raises(ValueError) as error:
        plotter.set_title("t", font="arial\0bold")
    assert str(error.value) == 'set_title(): Invalid font "arial\\u0000bold": use "arial" or "consola".'


class Trickle(io.RawIOBase):
    """A raw binary file that takes at most `most` bytes a call, or answers `answer` instead."""

    def __init__(self, most=1000, answer=None):
        self.taken = bytearray()
        self.most = most
        self.answer = answer
        self.calls = 0

    def writable(self):
        return True

    def write(self, data):
        self.calls += 1
        if self.answer is not None or self.calls > 1000:
            return self.answer
        part = bytes(data[: self.most])
        self.taken += part
        return len(part)


def test_file_objects_that_take_part_of_the_png_get_all_of_it(plotter, tmp_path):
    plotter.line(np.sin(np.arange(100, dtype=np.float32) / 5))
    trickle = Trickle(most=1000)
    plotter.save_png(trickle)
    plotter.save_png(tmp_path / "whole.png")
    assert bytes(trickle.taken) == (tmp_path / "whole.png").read_bytes()
    assert trickle.calls > 5
    with pytest.raises(BlockingIOError, match="the file object took no bytes after 0 of the PNG's"):
        plotter.save_png(_never_takes())
    with pytest.raises(OSError, match=r"the file object's write\(\) answered 0 after 0"):
        plotter.save_window_png(Trickle(answer=0))


def _never_takes():
    trickle = Trickle()
    trickle.calls = 1000  # answers None from the first call on, as a non-blocking file would
    return trickle


def test_candlestick_dataframe_adds_all_or_nothing(plotter):
    o, h, l, c = candles(40)
    good = pd.DataFrame({"Open": o, "High": h, "Low": l, "Close": c, "Volume": np.arange(40.0)}, index=DAYS)
    text_volume = good.assign(Volume=["many"] * 40)
    with pytest.raises(ValueError, match='The DataFrame\'s "volume" column does not hold numbers'):
        plotter.candlestick_dataframe(text_volume, volume=True)
    with pytest.raises(ValueError, match="volume_height must be a share of the cell from 0.001 to below 1, not 1.5"):
        plotter.candlestick_dataframe(good, volume=True, volume_height=1.5)
    with pytest.raises(TypeError):
        plotter.candlestick_dataframe(good, volume=True, upcolor=[1.0])
    assert plot_count(plotter, 0) == 0 and plot_count(plotter, 1) is None
    plotter.candlestick_dataframe(good, volume=True)
    assert plot_count(plotter, 0) == 1 and plot_count(plotter, 1) == 1


@pytest.mark.parametrize("values, message", [
    (np.array([1.0, 1e300, 2.0]), r"y: the value 1e\+300 of datapoint 1 lies outside what float32 holds"),
    (np.array([1.0, 2.0, -1e-300]), r"y: the value -1e-300 of datapoint 2 lies outside what float32 holds"),
    (pd.Series([1.0, 2.0, 4e38]), r"y: the value 4e\+38 of datapoint 2"),
])
def test_wider_floats_beyond_float32_are_refused_not_turned_into_gaps(plotter, values, message):
    with pytest.raises(ValueError, match=message):
        plotter.line(values)
    assert plot_count(plotter, 0) == 0
    plotter.line(np.array([1.0, 3e38, -1.5e-45, 0.0, np.nan, np.inf]))  # all of them float32 values or gaps
    assert plot_count(plotter, 0) == 1


# Each in a fresh interpreter, whose exit status tells: where the module is first imported,
# and what is left open when the script ends.
EXIT_SCRIPTS = {
    "imported in a pool's worker": """
import concurrent.futures, numpy as np
def make():
    import harrier
    q = harrier.Plotter()
    q.line(np.ones(10))
    return q
with concurrent.futures.ThreadPoolExecutor(2) as pool:
    charts = [pool.submit(make).result() for _ in range(3)]
""",
    "imported in a worker, used on the main thread": """
import threading, numpy as np
threading.Thread(target=lambda: __import__("harrier")).start()
import harrier
q = harrier.Plotter()
q.line(np.ones(10))
q.close()
""",
    "timers still running at exit": """
import concurrent.futures, numpy as np, harrier
def make():
    q = harrier.Plotter()
    q.line(np.ones(5))
    q.add_timer(1, lambda: None)
    return q
with concurrent.futures.ThreadPoolExecutor(2) as pool:
    kept = [pool.submit(make).result() for _ in range(3)]
import time
time.sleep(0.2)
""",
}


@pytest.mark.parametrize("display", ["", ":12345"])
@pytest.mark.parametrize("name", sorted(EXIT_SCRIPTS))
def test_the_process_exits_cleanly_wherever_the_module_was_loaded(name, display):
    environment = dict(os.environ, DISPLAY=display, PYTHONPATH=str(pathlib.Path(harrier.__file__).parents[1]))
    done = subprocess.run([sys.executable, "-c", EXIT_SCRIPTS[name] + "\nprint('end')\n"], env=environment,
                          capture_output=True, text=True, timeout=120)
    assert (done.returncode, done.stdout) == (0, "end\n"), done.stderr[-2000:]


def test_a_close_from_a_view_callback_during_a_capture_is_refused_and_the_chart_saves(tmp_path, capfd):
    p = harrier.Plotter()
    p.line(np.arange(100.0))
    p._grab_frame_buffer(0, 0)
    told = []

    def close_now(event):
        told.append(event["first"])
        p.close()

    p.on_view_change(close_now)
    p.set_x_view(10, 40)
    p.save_png(tmp_path / "kept.png")
    assert told == [10] and not p.closed
    assert "The chart cannot be closed from its own callback" in capfd.readouterr().err
    assert (tmp_path / "kept.png").read_bytes()[:4] == b"\x89PNG"
    p.close()


def test_a_capture_inside_a_view_callback_never_reenters_it():
    p = harrier.Plotter()
    p.line(np.arange(100.0))
    p._grab_frame_buffer(0, 0)
    depth, deepest, told = [0], [0], [0]

    def follow(event):
        told[0] += 1
        depth[0] += 1
        deepest[0] = max(deepest[0], depth[0])
        p.set_x_view(5 + told[0] % 7, 50)
        p._grab_frame_buffer(0, 0)
        depth[0] -= 1

    p.on_view_change(follow)
    p.set_x_view(10, 40)
    p._grab_frame_buffer(0, 0)
    for _ in range(10):
        harrier._process_events(20)
        p._grab_frame_buffer(0, 0)
    p.on_view_change(None)
    assert deepest[0] == 1 and told[0] == 1  # its own views are not told back to it
    p.close()


@pytest.mark.parametrize("call, error, message", [
    (lambda p: p.scatter(np.array([2**32 + 3, 2**63 - 1]), [1.0, 2.0]), ValueError,
     r"^scatter\(\): x holds the datapoint index 9223372036854775807, beyond the 2147483647"),
    (lambda p: p.annotations([5.5], ["t"], y=[1.0]), ValueError,
     r"^annotations\(\): x must be datapoint indices \(whole numbers\), not 5\.5\.$"),
    (lambda p: p.annotate(5, "t", y="100"), TypeError, r"^annotate\(\): y must be a number or None, not a str\.$"),
    (lambda p: p.annotate(5, "t", y=True), TypeError, r"^annotate\(\): y must be a number or None, not a bool\.$"),
    (lambda p: p.serve(host="127.0.0.1\x00evil"), ValueError, r'^serve\(\): the host "127\.0\.0\.1\\0evil" is not an IP address'),
    (lambda p: p.set_key_binding("show_all", "wheel"), ValueError,
     r"^set_key_binding\(\): this action is set off by a key, never by the wheel\.$"),
    (lambda p: p.set_x_view("2024-01-03T09:30+25:00", None), ValueError, r"is not a date or time"),
])
def test_values_once_taken_and_drawn_wrong_are_refused(call, error, message):
    p = harrier.Plotter()
    p.line(np.arange(40.0), dates=pd.date_range("2024-01-01", periods=40))
    with pytest.raises(error, match=message):
        call(p)
    assert p.list_annotations() == [] and len(p.plots()) == 1
    p.close()


def test_numpy_integers_and_whole_floats_are_counts_and_indices():
    p, q = harrier.Plotter(view=np.int64(20)), harrier.Plotter(view=20)
    p.line(np.arange(40.0))
    q.line(np.arange(40.0))
    assert p.x_view() == q.x_view() and p.x_view()["first"] > 10
    q.close()
    p.scatter(np.array([3.0, 7.0]), [1.0, 2.0])
    assert len(p.plots()) == 2
    with pytest.raises(ValueError, match=r"view must be a number of datapoints from 1 to 2147483647, not 1000000000000"):
        harrier.Plotter(view=10**12)
    p.close()


def test_trades_are_all_or_nothing():
    days = pd.date_range("2024-01-01", periods=30)
    p = harrier.Plotter()
    closes = np.linspace(100, 110, 30)
    p.candlestick(closes, closes + 1, closes - 1, closes, dates=days)
    p.annotate(3, "mine", y=100.0)
    p.add_vertical_line(4)
    p.add_segment(1, 100.0, 2, 101.0)
    before = p.list_annotations()
    good = {"entry_time": [days[1], days[5]], "entry_price": [100.0, 102.0], "exit_time": [days[3], days[8]],
            "exit_price": [101.0, 101.5]}
    for frame, keywords, message in [
            (pd.DataFrame(dict(good, exit_time=[days[3], pd.NaT])), {}, r"the exit_time of row 1 \(NaT\)"),
            (pd.DataFrame(dict(good, exit_time=[days[3], pd.Timestamp("2030-01-01")])), {},
             r"the exit_time of row 1 \(2030-01-01 00:00:00\) names no datapoint of the chart"),
            (pd.DataFrame(dict(good, entry_time=[-4, days[5]])), {}, r"the entry_time of row 0 \(-4\)"),
            (pd.DataFrame(dict(good, side=["long", np.nan])), {}, r'the "side" of row 1 is nan'),
            (pd.DataFrame(good), {"loss_color": "no such colour"}, r"loss_color: Unknown colour 'no such colour'")]:
        with pytest.raises(ValueError, match=r"^trades\(\): .*" + message):
            p.trades(frame, **keywords)
        assert p.list_annotations() == before
    p.trades(pd.DataFrame(good))
    assert len(p.list_annotations()) == len(before) + 6
    p.close()


def test_a_dropped_chart_whose_callbacks_name_it_is_collected():
    import gc
    import weakref

    dropped = []
    for _ in range(3):
        p = harrier.Plotter()
        p.line(np.arange(1000.0))
        p.on_view_change(lambda event, p=p: p.x_view())
        p.on_click(lambda event, p=p: p.close())
        p.add_timer(1000, lambda p=p: p.x_view())
        dropped.append(weakref.ref(p))
        del p
    gc.collect()
    assert [ref() for ref in dropped] == [None, None, None]
    kept = harrier.Plotter()  # one still named lives on, its callbacks too
    kept.line(np.arange(10.0))
    kept.on_view_change(lambda event: kept.x_view())
    gc.collect()
    assert not kept.closed and len(kept.plots()) == 1
    kept.close()


# Refusals in the caller's words: the call and the argument, never pybind11's generic text.
@pytest.mark.parametrize("call, message", [
    (lambda p: p.remove_annotation(-1), r"^remove_annotation\(\): index cannot be -1\.$"),
    (lambda p: p.annotate(5.5, "t", y=1.0), r"^annotate\(\): x takes int \| np\.integer\[Any\] \| str \|.*, not float\.$"),
    (lambda p: p.set_x_view(float("nan"), None), r"^set_x_view\(\): first takes int .*, not float\.$"),
    (lambda p: p.serve(port=2**40), r"^serve\(\): port cannot be 1099511627776\.$"),
    (lambda p: p.add_vertical_line(3, dashed="no"), r"^add_vertical_line\(\): dashed takes bool, not str\.$"),
    (lambda p: p.annotate(3, "t", y=float("nan")), r"^annotate\(\): y must be a finite number within float range"),
    (lambda p: p.annotate(3, "t", y=1e300), r"^annotate\(\): y must be a finite number within float range, not 1e\+300"),
    (lambda p: p.annotations([1], ["t"], y=[1.0], color="nocolour"), r"^annotations\(\): color: Unknown colour"),
    (lambda p: p.annotate(3, "t", y=1.0, background_color="zz"), r"^annotate\(\): background_color: Unknown colour"),
    (lambda p: p.bar(np.ones(40), palette=[[0, 0, 0], "nope"], color_index=np.zeros(40, dtype=np.uint8)),
     r"^bar\(\): palette: entry 1: Unknown colour 'nope'"),
    (lambda p: p.shade_range(None, 3), r"^shade_range\(\): both ends must name a datapoint"),
    (lambda p: p.add_segment(1, float("nan"), 3, 2.0), r"^add_segment\(\): start_y must be between"),
    (lambda p: p.link_cells([(0, 0, 0)]), r"^link_cells\(\): cells takes Sequence\[tuple\[int, int\]\]: an item of it "
                                          r"does not fit\.$"),
    (lambda p: p.link_cells(5), r"^link_cells\(\): cells takes Sequence\[tuple\[int, int\]\], not int\.$"),
    (lambda p: p.set_y_scale(None), r"^set_y_scale\(\): scale takes Literal\['linear', 'log'\], not NoneType\.$"),
    (lambda p: p.shade_range(2, 5, color="zz"), r"^shade_range\(\): color: Unknown colour 'zz'"),
    (lambda p: p.add_segment(2, 1.0, 5, 2.0, color="zz"), r"^add_segment\(\): color: Unknown colour 'zz'"),
    (lambda p: p.annotations(["a"], ["t"], y=[1.0]), r"^annotations\(\): x must be datapoint indices or time points: "
                                                     r"labels name one datapoint each with annotate"),
    (lambda p: p.annotate(3, "t", y=1.0, text_color="zz"), r"^annotate\(\): text_color: Unknown colour 'zz'"),
    (lambda p: p.add_drawn_line(1, "a", 3, 4), r"^add_drawn_line\(\): y0 takes float \| np\.floating\[Any\], not str\.$"),
    # The fixed wording, after the Python method and in its argument's Python name.
    (lambda p: p.line(np.arange(40.0), linked_subplot_idx=5),
     r"^line\(\): linked_subplot_idx: 5is larger than the number of plots: 1$"),
])
def test_refusals_name_the_call_and_the_argument(call, message):
    p = harrier.Plotter()
    p.line(np.arange(40.0))
    with pytest.raises((TypeError, ValueError)) as refused:
        call(p)
    assert re.search(message, str(refused.value)), str(refused.value)
    assert "incompatible function arguments" not in str(refused.value)
    p.close()


def test_a_drawn_lines_file_keeps_text_in_every_language_and_refuses_bytes_that_are_not_utf8(tmp_path):
    p = harrier.Plotter()
    p.line(np.arange(40.0))
    p.annotate(3, "kept", y=1.0)
    p.save_drawn_lines(tmp_path / "lines.json")
    saved = (tmp_path / "lines.json").read_text()
    escaped = tmp_path / "escaped.json"
    escaped.write_text(saved.replace('"kept"', '"caf\\u00e9 \\u65e5\\u672c \\ud83d\\ude80"'))
    p.load_drawn_lines(escaped)
    assert [item["text"] for item in p.list_annotations()] == ["caf\u00e9 \u65e5\u672c \U0001F680"]
    hostile = tmp_path / "hostile.json"
    hostile.write_bytes(saved.encode().replace(b'"kept"', b'"caf\xe9"'))
    with pytest.raises(RuntimeError, match=r"^load_drawn_lines\(\): Cannot read drawn lines from "):
        p.load_drawn_lines(hostile)
    assert [item["text"] for item in p.list_annotations()] == ["caf\u00e9 \u65e5\u672c \U0001F680"]
    p.close()


@pytest.mark.parametrize("leaving", [KeyboardInterrupt, SystemExit])
def test_leaving_the_program_from_a_view_callback_during_a_capture_is_raised_there(leaving, tmp_path):
    p = harrier.Plotter()
    p.line(np.arange(40.0))
    p._grab_frame_buffer(0, 0)

    def leave(event):
        raise leaving()

    p.on_view_change(leave)
    p.set_x_view(5, 20)
    with pytest.raises(leaving):
        p.save_png(tmp_path / "chart.png")
    p._grab_frame_buffer(0, 0)  # raised once: the chart goes on
    p.close()


def test_linked_cells_whose_view_callbacks_set_each_others_view_settle():
    p = harrier.Plotter(width=600, height=400)
    y = np.arange(500, dtype=np.float32)
    for col in (0, 1):
        p.add_subplot(0, col, 1, 1)
        p.line(y)
    p.link_cells([(0, 0), (0, 1)])
    p._grab_frame_buffer(0, 0)
    p._grab_frame_buffer(0, 1)
    told = []

    def moving(other):
        def callback(event):
            told.append((event["first"], event["last"]))
            p.add_subplot(0, other, 1, 1)
            p.set_x_view(event["first"] + 1, event["last"] + 1)
        return callback

    for col in (0, 1):
        p.add_subplot(0, col, 1, 1)
        p.on_view_change(moving(1 - col))
    p.add_subplot(0, 0, 1, 1)
    p.set_x_view(10, 60)
    for _ in range(200):
        p._grab_frame_buffer(0, 0)
        p._grab_frame_buffer(0, 1)
    # Told once; what its callback set is not told back, and the cells agree.
    assert told == [(10, 60)]
    views = []
    for col in (0, 1):
        p.add_subplot(0, col, 1, 1)
        views.append(p.x_view()["from"])
    assert views[0] == views[1] == 10.5
    p.close()
