"""Reads the pill's drawn surface out of a screenshot of the whole screen.

    pill_shape.py SCREEN.png WX WY WW WH

WX..WH is the overlay window's rectangle in X pixels. The desktop behind it is
the flat backdrop Xvfb draws, taken from a pixel far from the window. Prints
one JSON object:

  box        the bounding box [x, y, width, height] of the surface: pixels
             clearly darker than the backdrop (the pill is a dark glass; its
             soft shadow only dims the backdrop a little);
  corners    for each corner of the box, whether the surface covers the
             pixel two steps inside it diagonally (a rounded corner leaves it
             showing the backdrop; a square one covers it, past the light
             hairline along the edge);
  outside    how many pixels of the window lie outside the box, and
  see_through  how many of those show the backdrop within a few levels (the
             shadow may dim them slightly);
  text       how many pixels inside the box are near white: the compact
             content's text (the clock), which the pill shows only once its
             start-up sequence has ended, and
  clock      whether there are enough of them for the clock to be drawn.
"""

from __future__ import annotations

import json
import subprocess
import sys

# A pixel is surface when its channels sum this far below the backdrop's. The
# pill's glass is near black over a mid grey, roughly 250 below; the strongest
# shadow right at its edge dims the grey by about 90.
SURFACE_DROP = 150
# A pixel shows the desktop when no channel is further than this from it.
SEE_THROUGH_LEVELS = 40
# A pixel is text when every channel is at least this: the clock is white on
# the dark glass, whose sheen and hairline stay far below it.
TEXT_LEVEL = 200
# The idle clock draws well over a hundred such pixels; the booting surface none.
CLOCK_TEXT_PIXELS = 20


def read_ppm(path: str) -> tuple[int, int, bytes]:
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    return parse_ppm(data)


def parse_ppm(data: bytes) -> tuple[int, int, bytes]:
    # Header: P6, width, height, maxval, each separated by white space.
    fields: list[bytes] = []
    index = 0
    while len(fields) < 4:
        while data[index : index + 1].isspace():
            index += 1
        start = index
        while not data[index : index + 1].isspace():
            index += 1
        fields.append(data[start:index])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"unexpected image format {fields!r}")
    return int(fields[1]), int(fields[2]), data[index + 1 :]


def measure(width: int, height: int, pixels: bytes, wx: int, wy: int, ww: int, wh: int) -> dict:
    """The reading described above, of the window WX..WH in a whole screen."""

    def rgb(x: int, y: int) -> tuple[int, int, int]:
        offset = (y * width + x) * 3
        return pixels[offset], pixels[offset + 1], pixels[offset + 2]

    backdrop = rgb(5, height - 5)
    backdrop_sum = sum(backdrop)

    def is_surface(x: int, y: int) -> bool:
        return backdrop_sum - sum(rgb(x, y)) >= SURFACE_DROP

    def shows_backdrop(x: int, y: int) -> bool:
        return all(abs(a - b) <= SEE_THROUGH_LEVELS for a, b in zip(rgb(x, y), backdrop))

    surface = [(x, y) for y in range(wy, wy + wh) for x in range(wx, wx + ww) if is_surface(x, y)]
    if not surface:
        return {"backdrop": backdrop, "box": None}
    xs = [x for x, _ in surface]
    ys = [y for _, y in surface]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    box = [x0, y0, x1 - x0 + 1, y1 - y0 + 1]
    corners = {
        "top_left": is_surface(x0 + 2, y0 + 2),
        "top_right": is_surface(x1 - 2, y0 + 2),
        "bottom_left": is_surface(x0 + 2, y1 - 2),
        "bottom_right": is_surface(x1 - 2, y1 - 2),
    }
    # The compact content's white text (the clock): the surface has none while it boots.
    text = sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if min(rgb(x, y)) >= TEXT_LEVEL)
    outside = see_through = 0
    for y in range(wy, wy + wh):
        for x in range(wx, wx + ww):
            if x0 <= x <= x1 and y0 <= y <= y1:
                continue
            outside += 1
            see_through += shows_backdrop(x, y)
    return {"backdrop": backdrop, "box": box, "corners": corners, "outside": outside, "see_through": see_through,
            "text": text, "clock": text >= CLOCK_TEXT_PIXELS}


def main() -> int:
    path = sys.argv[1]
    wx, wy, ww, wh = (int(value) for value in sys.argv[2:6])
    width, height, pixels = read_ppm(path)
    print(json.dumps(measure(width, height, pixels, wx, wy, ww, wh)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
