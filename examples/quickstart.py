import numpy as np

import harrier

i = np.arange(500)
trend = 100 + 10 * np.sin(i / 12)
open_, close = trend + 3 * np.sin(i * 1.3), trend + 3 * np.sin(i * 1.3 + 2)
high, low = np.maximum(open_, close) + 1, np.minimum(open_, close) - 1

plotter = harrier.Plotter()
plotter.candlestick(open_, high, low, close)
line = plotter.line(trend, color="orange", width=2)  # a handle: restyle, hide or remove it
line.set_settings(name="Trend")
plotter.save_png("quickstart.png")
plotter.start()  # the window, until it is closed
