"""A served chart for the browser tests and benchmark, driven through stdin and stdout.

Usage: serve_fixture.py CANDLES [png|jpeg]. Prints {"url": ...} once serving, then answers
each command line with one JSON line:
  view            the x view ({"first", "last", "from", "to"})
  png PATH        writes the whole window as PNG to PATH
  update          appends a candle far above the others (a live update)
  stats           serve_stats()
  quit            closes the chart and ends the process
The chart is made in a worker thread, so the library serves it from its own thread while
this one reads commands.
"""
import json
import queue
import sys
import threading

import numpy as np

import harrier


def main():
    candles = int(sys.argv[1])
    encoding = sys.argv[2] if len(sys.argv) > 2 else "png"
    rng = np.random.default_rng(3)
    close = (1000 + np.cumsum(rng.normal(0, 1, candles + 1))).astype(np.float32)
    series = {name: np.empty(candles + 1, dtype=np.float32) for name in ("open", "high", "low", "close")}
    series["close"][:] = close
    series["open"][:] = np.concatenate([[close[0]], close[:-1]])
    series["high"][:] = np.maximum(series["open"], close) + 0.5
    series["low"][:] = np.minimum(series["open"], close) - 0.5
    made = queue.Queue()

    def make():
        plotter = harrier.Plotter(width=800, height=500)
        plotter.candlestick(*(series[k][:candles] for k in ("open", "high", "low", "close")))
        plotter.set_title("Served")
        made.put((plotter, plotter.serve(encoding=encoding)))

    threading.Thread(target=make).start()
    plotter, url = made.get()
    size = candles
    print(json.dumps({"url": url}), flush=True)
    for line in sys.stdin:
        command, *args = line.split()
        if command == "view":
            view = plotter.x_view()
            answer = {k: view[k] for k in ("first", "last", "from", "to")}
        elif command == "png":
            plotter.save_window_png(args[0])
            answer = {"ok": True}
        elif command == "update":
            # The newest candle jumps far above the rest: the fit and the frame change.
            series["close"][size] = series["high"][size] = float(close.max()) + 200
            series["open"][size] = series["low"][size] = float(close.max()) + 150
            size += 1
            plotter.update_series([[series[k] for k in ("open", "high", "low", "close")]], size, size - 1)
            answer = {"ok": True}
        elif command == "stats":
            answer = plotter.serve_stats()
        elif command == "quit":
            plotter.close()
            print(json.dumps({"ok": True}), flush=True)
            return
        else:
            answer = {"error": command}
        print(json.dumps(answer), flush=True)


if __name__ == "__main__":
    main()
