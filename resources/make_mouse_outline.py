#!/usr/bin/env python3
"""Writes the computer mouse of the settings page's mouse-button picture as a vector path in the
framework's path stream format.

The mouse, about 254 x 475 units: an egg-shaped body outline, two buttons at its top with a scroll
wheel between them, and the cable leaving the body upwards. Non-zero winding: the body's hole runs
against its outline; the buttons, the wheel and the cable run with it.
Usage: make_mouse_outline.py <output file>
"""
import math
import struct
import sys

CX, CY = 127.0, 315.0           # centre of the body
BODY = (127.0, 175.0, 160.0)    # half width, height above and below the centre
RIM = 14.0                      # thickness of the outline
GAP = 8.0                       # between the outline and the buttons, and half the gap between them
BUTTON_BOTTOM = 262.0


def egg(half_width, above, below, steps=96):
    """Clockwise on the screen (y grows downwards), starting at the right."""
    points = []
    for i in range(steps):
        a = 2.0 * math.pi * i / steps
        s = math.sin(a)
        points.append((CX + half_width * math.cos(a), CY + (below if s > 0 else above) * s))
    return points


def upper_edge(half_width, above, x):
    return CY - above * math.sqrt(max(0.0, 1.0 - ((x - CX) / half_width) ** 2))


def left_button(steps=32):
    half_width, above = BODY[0] - RIM - GAP, BODY[1] - RIM - GAP
    inner_x = CX - GAP
    outer_x = CX - half_width * math.sqrt(1.0 - ((CY - BUTTON_BOTTOM) / above) ** 2)
    arc = [(outer_x + (inner_x - outer_x) * i / steps,
            upper_edge(half_width, above, outer_x + (inner_x - outer_x) * i / steps)) for i in range(steps + 1)]
    arc[0] = (outer_x, BUTTON_BOTTOM)
    return arc + [(inner_x, BUTTON_BOTTOM)]


def mirrored(points):
    return [(2.0 * CX - x, y) for x, y in reversed(points)]


def wheel(top=190.0, bottom=240.0, radius=5.0, steps=12):
    points = []
    for i in range(steps + 1):
        a = math.pi + math.pi * i / steps
        points.append((CX + radius * math.cos(a), top + radius + radius * math.sin(a)))
    for i in range(steps + 1):
        a = math.pi * i / steps
        points.append((CX + radius * math.cos(a), bottom - radius + radius * math.sin(a)))
    return points


def cable(steps=40, half_thickness=5.0):
    centre = [(CX + 45.0 * math.sin(1.5 * math.pi * t) * t, 150.0 - 148.0 * t)
              for t in (i / steps for i in range(steps + 1))]
    return [(x - half_thickness, y) for x, y in centre] + [(x + half_thickness, y) for x, y in reversed(centre)]


def subpath(points):
    out = b"m" + struct.pack("<ff", *points[0])
    for p in points[1:]:
        out += b"l" + struct.pack("<ff", *p)
    return out + b"c"


def main(argv):
    body = egg(*BODY)
    hole = list(reversed(egg(BODY[0] - RIM, BODY[1] - RIM, BODY[2] - RIM)))
    button = left_button()
    parts = [body, hole, button, mirrored(button), wheel(), cable()]
    data = b"n" + b"".join(subpath(p) for p in parts) + b"e"
    with open(argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)
