"""Trades from a table: what each trade shows (its entry and exit marks, their texts, the segment
joining them) worked out and checked before anything is drawn."""
from __future__ import annotations

import math
from dataclasses import dataclass, field
from typing import Any

import numpy as np

from harrier._frames import column

REQUIRED = ("entry_time", "entry_price", "exit_time", "exit_price")


@dataclass
class Marks:
    """The rows one kind of mark is put at, and its texts."""

    rows: list[int] = field(default_factory=list)
    texts: list[str] = field(default_factory=list)

    def add(self, row: int, text: str) -> None:
        self.rows.append(row)
        self.texts.append(text)


@dataclass
class TradeTable:
    """The columns of a trades DataFrame, read and checked whole."""

    entry_time: Any
    exit_time: Any
    entry: list[float]
    exit: list[float]
    long: list[bool]
    labels: list[Any]

    @classmethod
    def read(cls, frame: Any) -> TradeTable:
        if not hasattr(frame, "columns"):
            raise TypeError(f"trades takes a pandas DataFrame, not a {type(frame).__name__}.")
        columns = {name: column(frame, name) for name in REQUIRED}
        for name in REQUIRED:
            if columns[name] is None:
                raise ValueError(f'trades: the DataFrame has no "{name}" column '
                                 "(it needs entry_time, entry_price, exit_time and exit_price).")
        entry = prices(columns["entry_price"], "entry_price")
        exit_ = prices(columns["exit_price"], "exit_price")
        label_column = column(frame, "label")
        return cls(columns["entry_time"], columns["exit_time"], entry, exit_,
                   long_sides(column(frame, "side"), len(entry)),
                   [None] * len(entry) if label_column is None else list(label_column.tolist()))

    def gain(self, row: int) -> float:
        return self.exit[row] - self.entry[row] if self.long[row] else self.entry[row] - self.exit[row]


def prices(values: Any, name: str) -> list[float]:
    try:
        exact = [float(price) for price in values.astype("float64").tolist()]
    except (TypeError, ValueError) as refused:
        raise ValueError(f'trades: the "{name}" column does not hold numbers: {refused}') from None
    for row, price in enumerate(exact):
        if not math.isfinite(price):
            raise ValueError(f"trades: the {name} of row {row} is not a finite number.")
    return exact


def long_sides(side: Any, rows: int) -> list[bool]:
    """Whether each trade is long: "long"/"buy" or a number above 0 are, "short"/"sell" or one
    below 0 are not; every trade is without a side column. A missing side is refused."""
    if side is None:
        return [True] * rows
    sides = []
    for row, item in enumerate(side.tolist()):
        if isinstance(item, str) and item.lower() in ("long", "buy", "short", "sell"):
            sides.append(item.lower() in ("long", "buy"))
        elif (isinstance(item, (int, float, np.number)) and not isinstance(item, bool)
              and math.isfinite(float(item)) and float(item) != 0.0):
            sides.append(float(item) > 0.0)
        else:
            raise ValueError(f'trades: the "side" of row {row} is {item!r}; use "long" or "short" '
                             '("buy", "sell", or a number above or below 0).')
    return sides


def price_decimals(values: list[float]) -> int:
    """The fewest decimals (2 to 8) that give every price back as float32 holds it, as the price
    axis' tags write prices."""
    decimals = 2
    for price in values:
        held = np.float32(price)
        while decimals < 8 and np.float32(float(f"{float(held):.{decimals}f}")) != held:
            decimals += 1
    return decimals


def label_of(label: Any, long: bool) -> str:
    """The entry's text: its label, or its side when the label is missing (None, NaN) or empty."""
    return label if isinstance(label, str) and label else ("Long" if long else "Short")


def marks_of(table: TradeTable) -> tuple[Marks, Marks, Marks, Marks]:
    """Long entries, short entries, exits in profit and exits in loss."""
    decimals = price_decimals(table.entry + table.exit)
    long_entries, short_entries, profits, losses = Marks(), Marks(), Marks(), Marks()
    for row, (long, label) in enumerate(zip(table.long, table.labels)):
        (long_entries if long else short_entries).add(row, label_of(label, long))
        gain = table.gain(row)
        (profits if gain >= 0.0 else losses).add(row, f"{gain:+.{decimals}f}")
    return long_entries, short_entries, profits, losses


def name_the_row(plotter: Any, column: str, times: Any, rows: list[int], refused: Exception,
                 linked_subplot_idx: int) -> None:
    """Raises the refusal of a trade's time naming its column and row, when one row's time is
    what the chart refused (the marks tried here are taken back with the rest)."""
    for row in rows:
        try:
            plotter.annotate(times.iloc[row], "", y=0.0, linked_subplot_idx=linked_subplot_idx)
        except ValueError as alone:
            reason = str(alone).removeprefix("annotate(): ")
            raise ValueError(f"trades: the {column} of row {row} ({times.iloc[row]}) names no datapoint of the "
                             f"chart: {reason}") from refused


def name_the_colour(refused: Exception, keyword: str) -> None:
    """Raises a colour's refusal by the keyword trades() took it as (the call it went to
    names it color)."""
    text = str(refused)
    for given in ("color", "background_color"):
        prefix = f"annotations(): {given}: "
        if text.startswith(prefix) or text.startswith(f"{given}: "):
            named = keyword if given == "color" else given
            raise type(refused)(f"trades: {named}: {text.removeprefix(prefix).removeprefix(f'{given}: ')}") from None
