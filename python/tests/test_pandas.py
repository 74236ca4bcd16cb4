"""pandas and NumPy in: every kind of dates draws the same chart, aware times are converted to
UTC (across a DST change too), missing values are gaps, a DataFrame charts in one call, and
inconsistent input is refused."""
import datetime
import gc

import numpy as np
import pandas as pd
import pytest

import harrier

UTC = datetime.timezone.utc


def frame_of(build):
    """The pixels of a fresh plotter's cell after `build(plotter)`."""
    p = harrier.Plotter(width=500, height=300)
    build(p)
    pixels = p._grab_frame_buffer(0, 0)[0].copy()
    del p
    gc.collect()
    return pixels


def candles(n):
    close = (100 + np.cumsum(np.sin(np.arange(n) / 3.0))).astype(np.float32)
    return close - 0.5, close + 1.0, close - 1.0, close


DAYS = pd.date_range("2023-11-20", periods=60, freq="D")


@pytest.mark.parametrize("dates", [
    pd.Series(DAYS),
    DAYS.values,  # datetime64[ns]
    DAYS.values.astype("datetime64[s]"),
    [d.to_pydatetime() for d in DAYS],
    [d.date() for d in DAYS],
    DAYS.tz_localize("UTC").tz_convert("America/New_York"),
    [d.to_pydatetime().replace(tzinfo=UTC).astimezone(datetime.timezone(datetime.timedelta(hours=-5)))
     for d in DAYS],
], ids=["series", "datetime64[ns]", "datetime64[s]", "datetimes", "dates", "aware index", "aware datetimes"])
def test_every_kind_of_dates_draws_what_a_datetime_index_draws(dates):
    o, h, l, c = candles(60)
    reference = frame_of(lambda p: p.candlestick(o, h, l, c, dates=DAYS))
    assert np.array_equal(frame_of(lambda p: p.candlestick(o, h, l, c, dates=dates)), reference)
    # The dates show: a day later draws other labels.
    later = frame_of(lambda p: p.candlestick(o, h, l, c, dates=DAYS + pd.Timedelta(days=1)))
    assert not np.array_equal(later, reference)


def test_aware_times_are_converted_to_utc_across_a_dst_change(plotter):
    # New York moved its clocks from 02:00 EST to 03:00 EDT on 10 March 2024.
    hours = pd.date_range("2024-03-10 00:00", periods=6, freq="H", tz="America/New_York")
    y = np.arange(6, dtype=np.float32)
    plotter.line(y, dates=hours)
    expected_utc = [datetime.datetime(2024, 3, 10, 5 + k, tzinfo=UTC) for k in range(6)]
    assert [t.to_pydatetime() for t in hours.tz_convert("UTC")] == expected_utc
    for k, utc in enumerate(expected_utc):
        plotter.add_drawn_line(utc, 1.0, expected_utc[-1], 2.0)
        assert plotter.drawn_lines()[-1]["x0"] == k
    # An aware datetime of another zone names the same instant.
    local = hours[3].to_pydatetime()
    plotter.add_drawn_line(local, 1.0, expected_utc[-1], 2.0)
    assert plotter.drawn_lines()[-1]["x0"] == 3
    with pytest.raises(ValueError, match="Time point 1 is missing"):
        plotter.line(y, dates=pd.DatetimeIndex([hours[0], pd.NaT, *hours[2:]]))


def test_missing_values_of_a_pandas_column_are_gaps():
    values = [1.0, 2.0, None, 4.0, 5.0, 3.0, 2.0, None, 1.0, 2.0] * 5
    nullable = pd.Series(values, dtype="Float64")
    with_nan = np.array([np.nan if v is None else v for v in values], dtype=np.float32)
    assert np.array_equal(frame_of(lambda p: p.line(nullable, width=2.0)),
                          frame_of(lambda p: p.line(with_nan, width=2.0)))


def test_a_dataframe_charts_its_candles_volume_and_dates_in_one_call():
    n = 80
    _, h, l, c = candles(n)
    o = np.roll(c, 1)  # rising and falling candles
    o[0] = c[0]
    h, l = np.maximum(h, o), np.minimum(l, o)
    volume = np.linspace(1000, 3000, n).astype(np.float32)
    df = pd.DataFrame({"open": o, "HIGH": h, "Low": l, "Close": c, "Volume": volume},
                      index=pd.date_range("2024-01-01 09:30", periods=n, freq="5min", tz="Europe/Berlin"))
    up, down = [0.0, 0.0, 1.0], [1.0, 0.5, 0.0]

    def by_hand(p, colored=True):
        p.candlestick(o, h, l, c, dates=df.index, mode="no_caps", up_color=up, down_color=down)
        p.add_linked_subplot(0.25)
        # Each volume bar in its candle's colour.
        index = np.where(c > o, 0, 1).astype(np.uint8) if colored else None
        p.bar(volume, dates=df.index, linked_subplot_idx=-1, palette=[up, down], color_index=index, name="Volume")

    shortcut = frame_of(lambda p: p.candlestick_dataframe(df, volume=True, mode="no_caps", up_color=up,
                                                          down_color=down))
    assert np.array_equal(shortcut, frame_of(by_hand))
    assert not np.array_equal(shortcut, frame_of(lambda p: by_hand(p, colored=False)))
    assert not np.array_equal(shortcut, frame_of(lambda p: p.candlestick_dataframe(df, mode="no_caps")))
    p = harrier.Plotter()
    with pytest.raises(ValueError, match='The DataFrame has no "close" column'):
        p.candlestick_dataframe(df.drop(columns="Close"))
    del p
    gc.collect()


def test_colour_indices_are_integers_from_0_to_255_and_live_ones_are_uint8(plotter):
    y = np.ones(4, dtype=np.float32)
    for bad, error, message in [
        (np.array([0.5, 1, 0, 0]), ValueError, "color_index must hold integers from 0 to 255, not values of float64."),
        (np.array([0, 256, 0, 0]), ValueError, "color_index must hold integers from 0 to 255."),
        ("0101", TypeError, "color_index must be an array of integers from 0 to 255, not a str."),
        ([0, 1, 2, 0], ValueError, "The colour index 2 of datapoint 2 lies past the palette's 2 colours."),
    ]:
        with pytest.raises(error, match=message.replace(".", r"\.")):
            plotter.bar(y, palette=[[1, 0, 0], [0, 0, 1]], color_index=bad)
    index = np.array([0, 1, 0, 1], dtype=np.uint8)
    plotter.bar(y, palette=[[1, 0, 0], [0, 0, 1]], color_index=[0, 1, 0, 1])  # converted
    index[1] = 0
    plotter.update_series([[y, index]], 4, 0)
    with pytest.raises(ValueError, match="Plot 0 takes 1 arrays and its colour index, not 1"):
        plotter.update_series([[y]], 4, 0)


def test_dates_that_go_backwards_and_series_of_another_length_are_refused(plotter):
    o, h, l, c = candles(10)
    days = list(pd.date_range("2024-01-01", periods=10, freq="D"))
    days[4], days[5] = days[5], days[4]
    with pytest.raises(ValueError, match=r"Time points must not go backwards: datapoint 5 \(2024-01-05"):
        plotter.candlestick(o, h, l, c, dates=days)
    plotter.candlestick(o, h, l, c, dates=sorted(days))
    plotter.add_linked_subplot(0.3)
    with pytest.raises(ValueError, match=r"^bar\(\): the series holds 9 datapoints, the plots of the cell 10 \(every"):
        plotter.bar(c[:9], linked_subplot_idx=1)
    # Equal neighbours are allowed; the warning points at the call that re-dated the cell.
    with pytest.warns(harrier.HarrierWarning, match="Dates will be updated") as heard:
        plotter.bar(c, dates=[days[0]] * 2 + sorted(days)[2:], linked_subplot_idx=1, replace_dates=True)
    assert heard[0].filename == __file__


def test_labels_and_legends_from_plain_lists(plotter):
    y = np.arange(5, dtype=np.float32)
    plotter.line(y, dates=["a", "b", "c", "d", "e"])
    plotter.scatter(["b", "d"], [1.0, 3.0])
    plotter.set_legend(("line", "markers"))
    plotter.set_x_limits(min="b", max="d")
    with pytest.raises(TypeError, match="label_names must be a sequence of str, not a str"):
        plotter.set_legend("line")


def test_fills_take_pandas_columns_with_gaps_and_refuse_series_of_two_lengths(plotter):
    close = pd.Series(100 + np.sin(np.arange(60) / 5.0))
    mean = close.rolling(10).mean()  # NaN for the first nine: a gap
    plotter.fill_between(mean + 1, mean - 1, first_name="Upper", second_name="Lower")
    plotter.area(close, linked_subplot_idx=0)
    plotter.baseline(close - 100, base=0.0)
    pixels, width, height = plotter._grab_frame_buffer(0, 0)
    assert width > 0 and height > 0
    with pytest.raises(ValueError, match=r"fill_between\(\): the first and second series are not the same size \(60 and 59\)"):
        plotter.fill_between(close, close[:-1])


def test_an_aware_index_chooses_the_cells_zone_and_daily_data_keep_their_dates_in_every_zone():
    y = np.arange(78, dtype=np.float32)
    new_york = pd.date_range("2024-01-08 09:30", periods=78, freq="5min", tz="America/New_York")
    utc = new_york.tz_convert("UTC").tz_localize(None)

    def in_zone(zone, values=y, dates=utc):
        def build(p):
            p.line(values, dates=dates)
            if zone:
                p.set_time_zone(zone)
        return build

    aware = frame_of(lambda p: p.line(y, dates=new_york))
    assert np.array_equal(aware, frame_of(in_zone("America/New_York"))), "09:30 without set_time_zone"
    assert not np.array_equal(aware, frame_of(in_zone(None)))

    def overridden(p):
        p.line(y, dates=new_york)
        p.set_time_zone("Asia/Tokyo")
    assert np.array_equal(frame_of(overridden), frame_of(in_zone("Asia/Tokyo")))

    # Daily data (each at a midnight) read the same dates in every zone.
    days = pd.date_range("2024-01-01", periods=60, freq="D")
    daily = np.arange(60, dtype=np.float32)
    plain = frame_of(in_zone(None, daily, days))
    assert np.array_equal(plain, frame_of(in_zone("Asia/Tokyo", daily, days)))
    assert np.array_equal(plain, frame_of(in_zone("America/New_York", daily, days)))


def test_live_pandas_columns_are_converted_from_changed_from_on_and_draw_what_they_hold():
    n = 500
    close = pd.Series(np.zeros(n + 50))  # float64, room for more
    for i in range(n):
        close[i] = 100 + np.sin(i / 7.0)

    def live(p):
        p.line(close[:n].to_numpy(dtype=np.float32))
        for step in range(20):
            size = n + step
            close[size - 1] = 90.0 + step  # the newest changed, or a new one
            p.update_series([[close]], size, size - 1)

    drawn = frame_of(live)
    expected = close[: n + 19].to_numpy(dtype=np.float32)
    assert np.array_equal(drawn, frame_of(lambda p: p.line(expected)))


def test_live_times_are_converted_from_changed_from_on_and_label_what_they_hold():
    n = 300
    times = pd.date_range("2024-03-01 09:30", periods=n + 40, freq="min", tz="America/New_York")
    close = np.zeros(n + 40, dtype=np.float32)
    close[:n] = 100 + np.sin(np.arange(n) / 9.0)

    def live(p):
        p.line(close[:n], dates=times[:n])
        for step in range(30):
            size = n + step
            close[size - 1] = 95.0 + step % 7
            # Times of new memory each time at first (a day later: all converted again), then
            # a new index each time viewing the same memory, converted from changed_from on.
            shown = times + pd.Timedelta(days=1) if step < 10 else times
            p.update_series([[close]], size, size - 1, dates=shown[:size])

    expected_times = times[: n + 29]
    drawn = frame_of(live)
    assert np.array_equal(drawn, frame_of(lambda p: p.line(close[: n + 29].copy(), dates=expected_times)))
