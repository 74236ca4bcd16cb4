"""A script as a user writes it, with keywords misspelled and names that name nothing: type
checkers must report each line marked flagged."""
import numpy as np

import harrier

p = harrier.Plotter(width=400, height=300)
p.candlestick(np.ones(3), np.ones(3), np.ones(3), np.ones(3), upcolor=[0, 1, 0])  # flagged
p.set_y_scale("logarithmic")  # flagged: no such scale
p.line(np.ones(3), dates=np.arange(3), dates_unit="minutes")  # flagged: no such unit
p.candlestick_dataframe(None, downcolour=[0, 0, 1])  # flagged
