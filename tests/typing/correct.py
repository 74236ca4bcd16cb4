"""The same script spelled right, with every form the runtime takes: type checkers find nothing
to report."""
import datetime
import pathlib

import numpy as np
import pandas as pd  # type: ignore[import]

import harrier

with harrier.Plotter(width=400, height=300) as p:
    p.candlestick(np.ones(3), np.ones(3), np.ones(3), np.ones(3), up_color=[0, 1, 0], mode="no_caps")
    view: dict[str, object] = p.x_view()
    frame = pd.DataFrame({"open": [1.0], "high": [1.0], "low": [1.0], "close": [1.0], "volume": [5.0]})
    candles, volume = p.candlestick_dataframe(frame, volume=True, up_color="seagreen", mode="body_only")
    alone: harrier.Plot = p.candlestick_dataframe(frame, name="AAA", replace_dates=True)
    p.save_png("chart.png")
    # What the runtime takes, as users have it: NumPy numbers and dates, dates, bytes paths.
    p.set_x_view(np.int64(0), np.int64(2))
    p.set_y_limits(np.float64(0.5), None)
    p.set_y_scale("log")
    p.save_png(b"chart.png")
    p.save_png(pathlib.Path("chart.png"))
    seconds = np.array([1_700_000_000, 1_700_000_060, 1_700_000_120])
    p.line(np.ones(3), dates=seconds, dates_unit="s", replace_dates=True)
    p.set_x_limits(np.datetime64("2023-11-14"), "2023-11-14T22:15")
    stamp = pd.Timestamp("2023-11-14")
    assert isinstance(stamp, pd.Timestamp)  # not NaT
    p.set_x_limits(stamp, datetime.datetime(2023, 11, 14, 22, 15))
    p.add_vertical_line(datetime.date(2023, 11, 14), label="open")
    p.add_drawn_line(np.datetime64("2023-11-14T22:13"), 1.0, np.int64(2), np.float32(1.5))
    p.annotate(np.int64(1), "buy", y=1.0, position="below_bar", shape="arrow_up", font="consola")
    p.scatter([0, 2], [1.0, 1.0], shape="triangle_up")
    p.set_legend(["candles"], position="top_left", font="arial")
    p.set_title("title", weight="bold")
    p.set_key_binding("pan_left", "ctrl+j")
