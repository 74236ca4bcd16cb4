"""Times save_png of a 1200 x 800 chart of 300 candles into memory (rendering, encoding and
all) against drawing its frame alone (_grab_frame_buffer), off-screen (no DISPLAY) and on the
display given (Xvfb under bench.sh): medians of 15, warm."""
from bench_conditions import conditions, numbers_of

ONE_PROCESS = """
import io, time, numpy as np, harrier
p = harrier.Plotter(width=1200, height=800)
closes = np.cumsum(np.random.default_rng(1).standard_normal(300)).astype(np.float32) + 100
p.candlestick(closes, closes + 1, closes - 1, closes)
def ms(call):
    call()
    times = []
    for _ in range(15):
        started = time.perf_counter()
        call()
        times.append((time.perf_counter() - started) * 1000)
    return sorted(times)[7]
saved = ms(lambda: p.save_png(io.BytesIO()))
frame = ms(lambda: p._grab_frame_buffer(0, 0))
out = io.BytesIO()
p.save_png(out)
print(saved, frame, len(out.getvalue()))
"""


def main():
    print(f"{'save_png, 1200 x 800':<30}{'save_png ms':>12}{'frame ms':>10}{'ratio':>7}{'bytes':>9}")
    for name, environment in conditions():
        saved, frame, size = numbers_of(ONE_PROCESS, environment)
        print(f"{name:<30}{saved:>12.1f}{frame:>10.1f}{saved / frame:>7.1f}{size:>9.0f}")


if __name__ == "__main__":
    main()
