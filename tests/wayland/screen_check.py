"""Reads the pill out of a screenshot of a whole output (binary PPM, as grim
writes with -t ppm).

    screen_check.py SCREEN.ppm WX WY WW WH [PX PY]

WX..WH is where the overlay's surface may draw (the pill's window); PX PY is
where the pointer is, whose image the compositor draws into the output.
Prints the reading of tests/window/pill_shape.py for the window (box,
corners, outside, see_through) and one more field:

  elsewhere    how many pixels outside the window and the pointer's image are
               not exactly the desktop's colour.
"""

from __future__ import annotations

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from pill_shape import measure, parse_ppm  # noqa: E402

# The pointer's image lies within this distance of its hot spot.
CURSOR_REACH = 48


def main() -> int:
    with open(sys.argv[1], "rb") as file:
        width, height, pixels = parse_ppm(file.read())
    wx, wy, ww, wh = (int(value) for value in sys.argv[2:6])
    reading = measure(width, height, pixels, wx, wy, ww, wh)

    # Outside the window (and the pointer's image, when given): spans of a
    # row compare as bytes, which keeps a whole output quick; only spans that
    # differ are looked at pixel by pixel.
    holes = [(wx, wy, ww, wh)]
    if len(sys.argv) >= 8:
        px, py = int(sys.argv[6]), int(sys.argv[7])
        holes.append((px - CURSOR_REACH, py - CURSOR_REACH, 2 * CURSOR_REACH, 2 * CURSOR_REACH))
    flat = bytes(reading["backdrop"]) * width
    elsewhere = 0
    for y in range(height):
        cuts = sorted((max(0, hx), min(width, hx + hw)) for hx, hy, hw, hh in holes if hy <= y < hy + hh)
        spans, start = [], 0
        for left, right in cuts:
            if left > start:
                spans.append((start, left))
            start = max(start, right)
        spans.append((start, width))
        base = y * width * 3
        for left, right in spans:
            if right <= left or pixels[base + left * 3 : base + right * 3] == flat[left * 3 : right * 3]:
                continue
            elsewhere += sum(
                pixels[base + x * 3 : base + x * 3 + 3] != flat[x * 3 : x * 3 + 3] for x in range(left, right)
            )
    reading["elsewhere"] = elsewhere
    print(json.dumps(reading))
    return 0


if __name__ == "__main__":
    sys.exit(main())
