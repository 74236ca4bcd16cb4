"""The same script spelled right: type checkers find nothing to report."""
import numpy as np
import pandas as pd  # type: ignore[import]

import harrier

with harrier.Plotter(width=400, height=300) as p:
    p.candlestick(np.ones(3), np.ones(3), np.ones(3), np.ones(3), up_color=[0, 1, 0])
    view: dict[str, object] = p.x_view()
    frame = pd.DataFrame({"open": [1.0], "high": [1.0], "low": [1.0], "close": [1.0], "volume": [5.0]})
    candles, volume = p.candlestick_dataframe(frame, volume=True)
    alone: harrier.Plot = p.candlestick_dataframe(frame)
    p.save_png("chart.png")
