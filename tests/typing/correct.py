"""The same script spelled right: type checkers find nothing to report."""
import numpy as np

import harrier

with harrier.Plotter(width=400, height=300) as p:
    p.candlestick(np.ones(3), np.ones(3), np.ones(3), np.ones(3), up_color=[0, 1, 0])
    view: dict[str, object] = p.x_view()
    p.save_png("chart.png")
