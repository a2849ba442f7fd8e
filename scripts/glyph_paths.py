#!/usr/bin/env python3
"""Prints SVG path data for a line of text, drawn with the outlines of a font's glyphs.

The game's looks are rasterised without text support, so any lettering inside a look (the
title's name, the captions of the miniature buttons in the tutorial pictures) is drawn as
paths made here. Needs fontTools (Debian: python3-fonttools) and the Noto CJK fonts.

  glyph_paths.py TEXT SIZE [--x X] [--y Y] [--anchor start|middle] [--spacing S]
                 [--font FILE] [--index N] [--weight bold|regular]

SIZE is the em size in SVG units; Y is the baseline; with --anchor middle, X is the centre
of the line. One path's "d" is printed per character, a line each, so the caller can place,
colour or outline each character on its own; --joined prints one "d" for the whole line.
"""
import argparse
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTCollection, TTFont

FONTS = {
    "bold": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "regular": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
}
SC_INDEX = 2  # Noto Sans CJK SC inside the collections above


def open_font(path, index):
    if path.endswith((".ttc", ".otc")):
        return TTCollection(path).fonts[index]
    return TTFont(path)


def glyph_paths(font, text, size, x, y, anchor="start", spacing=0.0):
    """[(char, d, advance)] for each character, laid out on one baseline."""
    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    upem = font["head"].unitsPerEm
    k = size / upem
    names = []
    for ch in text:
        name = cmap.get(ord(ch))
        if name is None:
            raise SystemExit(f"glyph_paths: the font has no glyph for {ch!r}")
        names.append(name)
    advances = [glyphs[n].width * k for n in names]
    total = sum(advances) + spacing * max(0, len(names) - 1)
    pen_x = x - total / 2 if anchor == "middle" else x
    out = []
    for ch, name, adv in zip(text, names, advances):
        svg = SVGPathPen(glyphs, ntos=lambda v: f"{v:.1f}".rstrip("0").rstrip("."))
        # Font units grow upwards; SVG's y grows downwards.
        glyphs[name].draw(TransformPen(svg, (k, 0, 0, -k, pen_x, y)))
        out.append((ch, svg.getCommands(), adv))
        pen_x += adv + spacing
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("text")
    ap.add_argument("size", type=float)
    ap.add_argument("--x", type=float, default=0.0)
    ap.add_argument("--y", type=float, default=0.0)
    ap.add_argument("--anchor", choices=["start", "middle"], default="start")
    ap.add_argument("--spacing", type=float, default=0.0)
    ap.add_argument("--weight", choices=sorted(FONTS), default="bold")
    ap.add_argument("--font")
    ap.add_argument("--index", type=int, default=SC_INDEX)
    ap.add_argument("--joined", action="store_true")
    a = ap.parse_args(argv)
    font = open_font(a.font or FONTS[a.weight], a.index)
    paths = glyph_paths(font, a.text, a.size, a.x, a.y, a.anchor, a.spacing)
    if a.joined:
        print(" ".join(d for _, d, _ in paths))
    else:
        for _, d, _ in paths:
            print(d)


if __name__ == "__main__":
    main(sys.argv[1:])
