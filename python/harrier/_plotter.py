"""The Plotter: the compiled core's, with what is Python's written here (candles from a DataFrame,
trades from a table)."""
from __future__ import annotations

import inspect
from typing import TYPE_CHECKING, Any, Literal, Sequence, overload

import numpy as np

from harrier import _checked, _core, _frames, _trades
from harrier._core import Plot

if TYPE_CHECKING:
    from harrier._core import AnnotationShape, CandleMode, Colour, PriceFormat, Series


def _candlestick_default(keyword: str) -> Any:
    return inspect.signature(_core.Plotter.candlestick).parameters[keyword].default


_UP: Colour = _candlestick_default("up_color")
_DOWN: Colour = _candlestick_default("down_color")


class Plotter(_core.Plotter):
    __doc__ = _core.Plotter.__doc__

    @overload
    def candlestick_dataframe(
            self, frame: Any, volume: Literal[False] = False, volume_height: float = 0.25, *,
            up_color: Colour = _UP, down_color: Colour = _DOWN, mode: CandleMode = "full",
            candle_width_ratio: float = 0.75, cap_width_ratio: float = 0.5, line_mode_linewidth: float = 1.0,
            line_mode_miter_limit: float = 3.0, line_mode_basic_line: bool = False, name: str = "",
            price_format: PriceFormat | None = None, last_price_tag: bool = True,
            palette: Sequence[Colour] = (), color_index: Series | None = None, linked_subplot_idx: int = 0,
            replace_dates: bool = False) -> Plot: ...

    @overload
    def candlestick_dataframe(
            self, frame: Any, volume: Literal[True], volume_height: float = 0.25, *,
            up_color: Colour = _UP, down_color: Colour = _DOWN, mode: CandleMode = "full",
            candle_width_ratio: float = 0.75, cap_width_ratio: float = 0.5, line_mode_linewidth: float = 1.0,
            line_mode_miter_limit: float = 3.0, line_mode_basic_line: bool = False, name: str = "",
            price_format: PriceFormat | None = None, last_price_tag: bool = True,
            palette: Sequence[Colour] = (), color_index: Series | None = None, linked_subplot_idx: int = 0,
            replace_dates: bool = False) -> tuple[Plot, Plot]: ...

    def candlestick_dataframe(
            self, frame: Any, volume: bool = False, volume_height: float = 0.25, *,
            up_color: Colour = _UP, down_color: Colour = _DOWN, mode: CandleMode = "full",
            candle_width_ratio: float = 0.75, cap_width_ratio: float = 0.5, line_mode_linewidth: float = 1.0,
            line_mode_miter_limit: float = 3.0, line_mode_basic_line: bool = False, name: str = "",
            price_format: PriceFormat | None = None, last_price_tag: bool = True,
            palette: Sequence[Colour] = (), color_index: Series | None = None, linked_subplot_idx: int = 0,
            replace_dates: bool = False) -> Plot | tuple[Plot, Plot]:
        """Candles from a pandas DataFrame: its Open, High, Low and Close columns (in any case) and
        its index as dates (a DatetimeIndex, or labels). With volume=True its Volume column goes to a
        new linked subplot of volume_height (a share of the cell) as bars, each in its candle's up or
        down colour, and the candles' and the bars' plots are returned; else the candles' plot. The
        other keywords are candlestick()'s. Raises ValueError naming a missing column; a refused call
        adds nothing."""
        if not _frames.is_frame(frame):
            raise TypeError(f"frame must be a pandas DataFrame with open, high, low and close columns, "
                            f"not a {type(frame).__name__}.")
        if not (0.001 <= volume_height < 1.0):
            raise ValueError(f"volume_height must be a share of the cell from 0.001 to below 1, not {volume_height!r}.")
        open_, high, low, close = (_frames.numbers(frame, name) for name in ("open", "high", "low", "close"))
        bars = _frames.numbers(frame, "volume") if volume else None
        dates = _frames.dates_of(frame.index)
        candles = self.candlestick(
            open_, high, low, close, dates=dates, linked_subplot_idx=linked_subplot_idx, replace_dates=replace_dates,
            up_color=up_color, down_color=down_color, mode=mode, candle_width_ratio=candle_width_ratio,
            cap_width_ratio=cap_width_ratio, line_mode_linewidth=line_mode_linewidth,
            line_mode_miter_limit=line_mode_miter_limit, line_mode_basic_line=line_mode_basic_line, name=name,
            price_format=price_format, last_price_tag=last_price_tag, palette=list(palette), color_index=color_index)
        if bars is None:
            return candles
        self.add_linked_subplot(volume_height)
        bar = self.bar(bars, dates=dates, linked_subplot_idx=-1, name="Volume", palette=[up_color, down_color],
                       color_index=_frames.volume_colours(open_, close))
        return candles, bar

    def trades(self, frame: Any, profit_color: Colour | None = None, loss_color: Colour | None = None,
               long_color: Colour | None = None, short_color: Colour | None = None,
               background_color: Colour | None = None, linked_subplot_idx: int = 0) -> None:
        """Trades from a DataFrame with columns entry_time, entry_price, exit_time and exit_price
        (times as dates or datapoint indices) and optional side ("long"/"short", "buy"/"sell" or a
        signed number; long without it) and label: an arrow at each entry (up for long, down for
        short) with its label or side, a circle at each exit with the profit or loss in price, and a
        segment joining them, in profit_color or loss_color; background_color: a box behind the texts
        (none unless given). Raises ValueError naming a missing column, a bad side, price, time or
        colour; a refused call leaves the chart as it was. Colours are lists of 1 to 4 numbers from 0 to 1 (RGBA, filled from the
        left), integers from 0 to 255 ([255, 153, 0]), CSS names ("orange") or hex strings
        ("#ff9900")."""
        table = _trades.TradeTable.read(frame)
        long_entries, short_entries, profits, losses = _trades.marks_of(table)
        profit_colour = "seagreen" if profit_color is None else profit_color
        loss_colour = "crimson" if loss_color is None else loss_color
        entry_prices = np.asarray(table.entry, dtype=np.float64)
        exit_prices = np.asarray(table.exit, dtype=np.float64)
        marked: list[tuple[Any, str, Any, AnnotationShape, Colour, str]] = [
            (long_entries, "entry_time", entry_prices, "arrow_up",
             "royalblue" if long_color is None else long_color, "long_color"),
            (short_entries, "entry_time", entry_prices, "arrow_down",
             "darkorange" if short_color is None else short_color, "short_color"),
            (profits, "exit_time", exit_prices, "circle", profit_colour, "profit_color"),
            (losses, "exit_time", exit_prices, "circle", loss_colour, "loss_color")]
        # All or nothing: a time or a colour the chart refuses takes back what was added (the
        # list holds the annotations, then the vertical marks, then the segments, each in order).
        def kinds() -> tuple[int, int]:
            listed = [item["kind"] for item in self.list_annotations(linked_subplot_idx)]
            return listed.count("annotation"), listed.count("segment")

        texts_before, segments_before = kinds()
        try:
            for marks, column, prices, shape, colour, keyword in marked:
                if marks.rows:
                    times = getattr(table, column)
                    rows = np.asarray(marks.rows, dtype=np.int64)
                    try:
                        self.annotations(times.iloc[rows], marks.texts, y=prices[rows], shape=shape, color=colour,
                                         background_color=background_color, linked_subplot_idx=linked_subplot_idx)
                    except (ValueError, TypeError) as refused:
                        _trades.name_the_colour(refused, keyword)
                        _trades.name_the_row(self, column, times, marks.rows, refused, linked_subplot_idx)
                        raise
            for row in range(len(table.entry)):
                self.add_segment(table.entry_time.iloc[row], table.entry[row], table.exit_time.iloc[row],
                                 table.exit[row], color=profit_colour if table.gain(row) >= 0.0 else loss_colour,
                                 linked_subplot_idx=linked_subplot_idx)
        except (ValueError, TypeError, RuntimeError):
            texts, segments = kinds()
            everything = len(self.list_annotations(linked_subplot_idx))
            for index in range(everything - 1, everything - 1 - (segments - segments_before), -1):
                self.remove_annotation(index, linked_subplot_idx)
            for index in range(texts - 1, texts_before - 1, -1):
                self.remove_annotation(index, linked_subplot_idx)
            raise


# The core's methods, each checked before pybind11 sees its arguments, and this layer's own.
for _name, _method in list(vars(_core.Plotter).items()) + list(vars(Plotter).items()):
    if callable(_method) and not _name.startswith("__") and (_name not in vars(Plotter) or _method is vars(Plotter)[_name]):
        setattr(Plotter, _name, _checked.checked(_name, _method))
# A plot's handle is the core's own class (the core makes them), checked in place.
for _name, _method in list(vars(_core.Plot).items()):
    if callable(_method) and not _name.startswith("__"):
        setattr(_core.Plot, _name, _checked.checked(_name, _method, "Plot"))
