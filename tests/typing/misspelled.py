"""A script as a user writes it, with a keyword misspelled: type checkers must report it."""
import numpy as np

import harrier

p = harrier.Plotter(width=400, height=300)
p.candlestick(np.ones(3), np.ones(3), np.ones(3), np.ones(3), upcolor=[0, 1, 0])
p.set_y_scale("logarithmic")  # no such scale
