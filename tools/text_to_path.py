#!/usr/bin/python3
"""Turns a line of text into SVG path data, so that KEVO's pictures carry their lettering as
outlines and look the same whatever fonts the user's machine has.

Uses Debian's python3-fonttools and the DejaVu faces of fonts-dejavu-core. As a module:

    from text_to_path import TextPath
    d, width = TextPath("DejaVuSans-Bold").line("KEVO", size=17, x=14, y=22)

From the command line (prints the path data of one line):

    tools/text_to_path.py --face DejaVuSansCondensed-Bold --size 8 --x 32 --y 24 \
        --anchor middle "ВЫХОД"
"""

import argparse
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

FONT_FOLDER = "/usr/share/fonts/truetype/dejavu"

# Path coordinates are written with two decimals: a hundredth of a pixel is far below what a
# 2x rendering can show, and it keeps the committed SVGs small enough to read in a diff.
DECIMALS = 2


def _number(value):
    text = f"{value:.{DECIMALS}f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class _RoundingPen(SVGPathPen):
    """SVGPathPen writing rounded numbers."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set, ntos=_number)


class TextPath:
    def __init__(self, face):
        self.font = TTFont(f"{FONT_FOLDER}/{face}.ttf")
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.units = self.font["head"].unitsPerEm
        self.metrics = self.font["hmtx"].metrics
        self.kerning = self._pair_kerning()

    def _pair_kerning(self):
        """The old-style 'kern' table where the face has one; DejaVu keeps its pairs there too."""
        if "kern" not in self.font:
            return {}
        pairs = {}
        for table in self.font["kern"].kernTables:
            pairs.update(table.kernTable)
        return pairs

    def _glyph_names(self, text):
        try:
            return [self.cmap[ord(character)] for character in text]
        except KeyError as missing:
            raise ValueError(f"the face has no glyph for {missing}") from None

    def advance(self, text, size, spacing=0.0):
        """Width of the line in pixels at the given size, letter spacing included."""
        names = self._glyph_names(text)
        units = sum(self.metrics[name][0] for name in names)
        units += sum(self.kerning.get(pair, 0) for pair in zip(names, names[1:]))
        return units * size / self.units + spacing * max(len(names) - 1, 0)

    def line(self, text, size, x, y, anchor="start", spacing=0.0, stretch=1.0):
        """Path data of one line whose baseline starts (or centres, or ends) at x, y.

        stretch widens or narrows the letters horizontally; spacing adds pixels between them.
        Returns the path data and the line's width in pixels.
        """
        names = self._glyph_names(text)
        scale = size / self.units
        width = self.advance(text, size, spacing) * stretch
        if anchor == "middle":
            x -= width / 2
        elif anchor == "end":
            x -= width
        pen = _RoundingPen(self.glyphs)
        pen_x = x
        for index, name in enumerate(names):
            # Font units grow upwards, SVG pixels downwards.
            transform = (scale * stretch, 0, 0, -scale, pen_x, y)
            self.glyphs[name].draw(TransformPen(pen, transform))
            pen_x += self.metrics[name][0] * scale * stretch + spacing * stretch
            if index + 1 < len(names):
                pen_x += self.kerning.get((name, names[index + 1]), 0) * scale * stretch
        return pen.getCommands(), width

    def fit(self, text, width, size, spacing=0.0):
        """The size at which the line is at most width pixels wide, never above size."""
        natural = self.advance(text, size, spacing)
        return size if natural <= width else size * width / natural


def main(argv):
    parser = argparse.ArgumentParser(description="Print the SVG path data of one line of text.")
    parser.add_argument("text")
    parser.add_argument("--face", default="DejaVuSans", help="DejaVu face, e.g. DejaVuSans-Bold")
    parser.add_argument("--size", type=float, default=12.0, help="em size in pixels")
    parser.add_argument("--x", type=float, default=0.0)
    parser.add_argument("--y", type=float, default=0.0, help="baseline")
    parser.add_argument("--anchor", choices=("start", "middle", "end"), default="start")
    parser.add_argument("--spacing", type=float, default=0.0, help="pixels between letters")
    arguments = parser.parse_args(argv)
    path, _ = TextPath(arguments.face).line(arguments.text, arguments.size, arguments.x,
                                            arguments.y, arguments.anchor, arguments.spacing)
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
