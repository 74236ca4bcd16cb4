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
    # What the runtime takes, as users have it: NumPy numbers and dates, dates, bytes paths.
    p.set_x_view(np.int64(0), np.int64(2))
    p.set_y_limits(np.float64(0.5), None)
    p.set_y_scale("log")
    p.save_png(b"chart.png")
