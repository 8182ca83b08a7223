#!/usr/bin/env python3
"""Writes the maker's mark of the logo as a vector path in the framework's path stream format.

The mark: a horizontal lens outline (the display's eye on the spectrum) holding a bell-shaped
band, drawn in an 80 × 48 box. Non-zero winding: the lens hole runs against the outline.
Usage: make_makers_mark.py <output file>
"""
import struct
import sys


def cubic(p0, p1, p2, p3, t):
    u = 1.0 - t
    return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


OUTER = [((0, 24), (18, -6), (62, -6), (80, 24)), ((80, 24), (62, 54), (18, 54), (0, 24))]
# The hole, scaled about the centre and run the other way round.
HOLE = [((8, 24), (22.4, 45.6), (57.6, 45.6), (72, 24)), ((72, 24), (57.6, 2.4), (22.4, 2.4), (8, 24))]
BELL = [((22, 33), (31, 33), (34, 12), (40, 12)), ((40, 12), (46, 12), (49, 33), (58, 33))]


def hole_top_and_bottom(x):
    """The hole's upper and lower edge at x, by sampling its two arcs."""
    def at(arc):
        best = min((abs(cubic(*arc, t / 2000.0)[0] - x), t / 2000.0) for t in range(2001))
        return cubic(*arc, best[1])[1]
    return at(HOLE[1]), at(HOLE[0])


def check_bell_inside_hole():
    for arc in BELL:
        for i in range(101):
            x, y = cubic(*arc, i / 100.0)
            top, bottom = hole_top_and_bottom(x)
            assert top + 1.0 < y < bottom - 1.0, (x, y, top, bottom)
    for x in range(22, 59):
        top, bottom = hole_top_and_bottom(x)
        assert 33 < bottom - 1.0, (x, bottom)


def subpath(arcs):
    out = b"m" + struct.pack("<ff", *arcs[0][0])
    for _, c1, c2, end in arcs:
        out += b"b" + struct.pack("<ffffff", *c1, *c2, *end)
    return out + b"c"


def main(argv):
    check_bell_inside_hole()
    data = b"n" + subpath(OUTER) + subpath(HOLE) + subpath(BELL) + b"e"
    with open(argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv)
