"""Candles from a pandas DataFrame: its columns found in any case and checked before anything
is drawn."""
from __future__ import annotations

from typing import Any

import numpy as np


def is_frame(value: Any) -> bool:
    """A pandas DataFrame (pandas imported only when one could be given)."""
    if "pandas" not in type(value).__module__:
        return False
    import pandas  # type: ignore[import]

    return isinstance(value, pandas.DataFrame)


def column(frame: Any, name: str) -> Any:
    """The DataFrame's column `name` in any case; None when it has none."""
    for label in frame.columns:
        if isinstance(label, str) and label.lower() == name:
            return frame[label]
    return None


def is_numeric(values: Any) -> bool:
    # Imported here: pandas is loaded by those who chart frames, not by every import of harrier.
    from pandas.api.types import is_numeric_dtype  # type: ignore[import]

    return bool(is_numeric_dtype(values))


def numbers(frame: Any, name: str) -> Any:
    """Column `name` as numbers the core takes as they are (a numeric column is passed on, so a
    float32 one is viewed); others converted, missing values to NaN. Raises ValueError when it
    is missing or holds other things."""
    values = column(frame, name)
    if values is None:
        raise ValueError(f'The DataFrame has no "{name}" column (in any case).')
    if is_numeric(values):
        return values
    try:
        return values.to_numpy(dtype="float64", na_value=np.nan)
    except (TypeError, ValueError) as refused:
        raise ValueError(f'The DataFrame\'s "{name}" column does not hold numbers: {refused}') from None


def dates_of(index: Any) -> Any:
    """The index as the candles' dates: times or labels; a numeric index (row numbers) is none."""
    if is_numeric(index):
        return None
    return index


def volume_colours(open_: Any, close: Any) -> Any:
    """Each volume bar's entry in the (up, down) palette: up where the close is above the open."""
    return np.where(np.greater(np.asarray(close), np.asarray(open_)), 0, 1).astype(np.uint8)
