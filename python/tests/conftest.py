"""Fixtures of the harrier tests: a Plotter closed after each test."""
import gc

import pytest

import harrier


@pytest.fixture
def plotter():
    with harrier.Plotter(width=500, height=400) as p:
        yield p
    gc.collect()


def rgb_at(pixels, width, height, x, y_from_bottom):
    """(r, g, b) of a captured frame (B, G, R, A bytes, rows top to bottom)."""
    row = height - 1 - y_from_bottom
    i = (row * width + x) * 4
    return int(pixels[i + 2]), int(pixels[i + 1]), int(pixels[i])
