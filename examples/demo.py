"""harrier's demo: toy candles with volume below them. Opens the window, or with
--capture PATH writes the chart as a PNG (NumPy and the standard library only)."""
import argparse
import struct
import zlib

import harrier


def write_png(path, pixels, width, height):
    """A captured frame (B, G, R, A bytes, rows top to bottom) as an RGBA PNG."""
    rgba = pixels.reshape(height, width, 4)[:, :, [2, 1, 0, 3]]
    raw = b"".join(b"\x00" + row.tobytes() for row in rgba)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--capture", metavar="PATH")
    args = parser.parse_args()

    data = harrier.get_toy_candlestick_data(2000, seed=42)
    plotter = harrier.Plotter(color_mode="dark")
    plotter.add_linked_subplot(0.25)
    dates = harrier.DatetimeVector(data["dates"])
    plotter.candlestick(data["open"], data["high"], data["low"], data["close"], dates=dates)
    plotter.bar(data["volume"], linked_subplot_idx=1, color=[0.35, 0.5, 0.75])
    plotter.set_title("Toy prices")
    plotter.set_legend(harrier.StringVector(["Price"]), linked_subplot_idx=0)
    if args.capture:
        write_png(args.capture, *plotter._grab_frame_buffer(0, 0))
        print(f"wrote {args.capture}")
    else:
        plotter.start()


if __name__ == "__main__":
    main()
