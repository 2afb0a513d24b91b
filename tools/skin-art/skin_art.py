#!/usr/bin/env python3
"""Writes the film strips of the default skin: knobs, switches and the slot
selector, as SVG. Frames are stacked from top to bottom, in
the order the skin's image controls step through them. Each frame is a group
with an id, so that drawing one frame draws only its own elements.

Usage: skin_art.py <output folder>
"""

import math
import os
import sys

ACCENT = "#4fa3c7"
BODY = "#2b353f"
RIM = "#56646f"
TRACK = "#1a2027"
OFF = "#3a4651"


def fmt(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def arc(cx, cy, radius, start, end):
    """An arc path from angle start to end (degrees, 0 up, clockwise)."""
    def point(angle):
        a = math.radians(angle)
        return cx + radius * math.sin(a), cy - radius * math.cos(a)
    x0, y0 = point(start)
    x1, y1 = point(end)
    large = 1 if end - start > 180 else 0
    return f"M{fmt(x0)} {fmt(y0)} A{fmt(radius)} {fmt(radius)} 0 {large} 1 {fmt(x1)} {fmt(y1)}"


def knob(size=40, frames=64):
    """A knob turning over 270 degrees, with its value arc."""
    body = ""
    c = size / 2
    for frame in range(frames):
        top = frame * size
        angle = -135 + 270 * frame / (frames - 1)
        body += f'<g id="frame{frame}" transform="translate(0 {top})">\n'
        body += (f'  <path d="{arc(c, c, c - 3, -135, 135)}" stroke="{TRACK}" stroke-width="3" '
                 'fill="none" stroke-linecap="round"/>\n')
        if frame > 0:
            body += (f'  <path d="{arc(c, c, c - 3, -135, angle)}" stroke="{ACCENT}" stroke-width="3" '
                     'fill="none" stroke-linecap="round"/>\n')
        body += f'  <circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(c - 8)}" fill="{BODY}" stroke="{RIM}"/>\n'
        a = math.radians(angle)
        x0, y0 = c + (c - 18) * math.sin(a), c - (c - 18) * math.cos(a)
        x1, y1 = c + (c - 10) * math.sin(a), c - (c - 10) * math.cos(a)
        body += (f'  <line x1="{fmt(x0)}" y1="{fmt(y0)}" x2="{fmt(x1)}" y2="{fmt(y1)}" stroke="#e8eef2" '
                 'stroke-width="2" stroke-linecap="round"/>\n')
        body += '</g>\n'
    return svg(size, size * frames, body)


def switch(width=30, height=16):
    """A toggle switch: off, then on."""
    body = ""
    for frame, (fill, x) in enumerate(((OFF, height / 2), (ACCENT, width - height / 2))):
        top = frame * height
        body += f'<g id="frame{frame}">\n'
        body += (f'<rect x="0.5" y="{fmt(top + 0.5)}" width="{width - 1}" height="{height - 1}" '
                 f'rx="{fmt(height / 2 - 0.5)}" fill="{fill}" stroke="{RIM}"/>\n')
        body += f'<circle cx="{fmt(x)}" cy="{fmt(top + height / 2)}" r="{fmt(height / 2 - 3)}" fill="#e8eef2"/>\n'
        body += '</g>\n'
    return svg(width, height * 2, body)


def selector(width=144, height=64):
    """A slot strip's frame: not selected, then selected."""
    body = ""
    for frame, (stroke, fill) in enumerate(((RIM, "#222a32"), (ACCENT, "#27323c"))):
        top = frame * height
        body += (f'<rect id="frame{frame}" x="1" y="{fmt(top + 1)}" width="{width - 2}" '
                 f'height="{height - 2}" rx="6" fill="{fill}" stroke="{stroke}" stroke-width="2"/>\n')
    return svg(width, height * 2, body)


STRIPS = {
    "knob.svg": knob,
    "knob_small.svg": lambda: knob(28, 48),
    "switch.svg": switch,
    "selector.svg": selector,
}


def main(arguments):
    if len(arguments) != 1:
        sys.stderr.write(__doc__)
        return 2
    folder = arguments[0]
    os.makedirs(folder, exist_ok=True)
    for name, draw in STRIPS.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as file:
            file.write(draw())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
