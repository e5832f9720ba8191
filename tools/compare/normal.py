"""The one screen form every dumper prints, and the pieces that build it.

A screen is printed as one line per row (UTF-8, trailing blanks trimmed, a
wide character once although it takes two cells, combining marks after their
base), then `cursor ROW COL` (0-based; a cursor waiting to wrap past the last
column is reported in the last column).  The attribute form adds, after the
cursor line, one line per run of cells that share a non-default rendition:

    attr ROW COL+LEN CODES

CODES is a comma-separated list in this order: b (bold), i (italic), u / u2 /
u3 / u4 / u5 (single, double, curly, dotted, dashed underline), k (blink), r
(inverse), s (crossed out), fgN / fg#rrggbb, bgN / bg#rrggbb (N a palette
index 0-255).  Runs cover only the cells up to the last one that shows a
character, because xterm's print-out and tmux's capture both drop blank cells
at the end of a row whatever their colour; of a blank cell only what shows
is kept (underline, inverse, background, and the foreground when inverse).  Faint, hidden, overline and the
underline colour are left out: not every engine can report them.
"""

import ctypes
import ctypes.util
import locale
import re

_libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6")
_libc.wcwidth.argtypes = [ctypes.c_wchar]
_libc.wcwidth.restype = ctypes.c_int
try:
    locale.setlocale(locale.LC_CTYPE, "C.UTF-8")
except locale.Error:
    pass


def wcwidth(ch):
    """Cells a character takes, as the C library of a UTF-8 locale says
    (the table xterm and tmux use too): 0 for combining marks."""
    w = _libc.wcwidth(ch)
    return 1 if w < 0 else w


# The DEC special graphics set as Unicode, for tmux, whose capture keeps the
# ASCII letter and marks the run with SO/SI.
DEC_GRAPHICS = {
    "`": "\u25c6", "a": "\u2592", "b": "\u2409", "c": "\u240c", "d": "\u240d",
    "e": "\u240a", "f": "\u00b0", "g": "\u00b1", "h": "\u2424", "i": "\u240b",
    "j": "\u2518", "k": "\u2510", "l": "\u250c", "m": "\u2514", "n": "\u253c",
    "o": "\u23ba", "p": "\u23bb", "q": "\u2500", "r": "\u23bc", "s": "\u23bd",
    "t": "\u251c", "u": "\u2524", "v": "\u2534", "w": "\u252c", "x": "\u2502",
    "y": "\u2264", "z": "\u2265", "{": "\u03c0", "|": "\u2260", "}": "\u00a3",
    "~": "\u00b7",
}


class Cell:
    __slots__ = ("text", "attrs", "cont")

    def __init__(self, text=" ", attrs=(), cont=False):
        self.text = text      # base character and combining marks; " " when blank
        self.attrs = attrs    # tuple of codes in canonical order
        self.cont = cont      # right half of a wide character


class Screen:
    def __init__(self, rows, cols):
        self.rows = rows
        self.cols = cols
        self.grid = [[Cell() for _ in range(cols)] for _ in range(rows)]
        self.cursor = (0, 0)

    def set_cursor(self, row, col):
        row = min(max(row, 0), self.rows - 1)
        col = min(max(col, 0), self.cols - 1)
        self.cursor = (row, col)

    def put_row(self, r, items):
        """Fills row r from (text, attrs) pairs in order, each taking the
        cells its base character takes; a text of width 0 joins the cell
        before it."""
        if r >= self.rows:
            return
        row = self.grid[r]
        c = 0
        for text, attrs in items:
            w = wcwidth(text[0]) if text else 1
            if w == 0:
                if c > 0:
                    prev = c - 1
                    while prev > 0 and row[prev].cont:
                        prev -= 1
                    row[prev].text += text
                continue
            if c >= self.cols:
                break
            row[c] = Cell(text, attrs)
            if w == 2 and c + 1 < self.cols:
                row[c + 1] = Cell("", attrs, cont=True)
            c += w


def row_extent(row):
    """Cells up to and including the last one that shows a character."""
    n = 0
    for c, cell in enumerate(row):
        if not cell.cont and cell.text not in (" ", ""):
            n = c + 2 if c + 1 < len(row) and row[c + 1].cont else c + 1
    return n


def bold_colour(codes):
    """Bold with one of the bright colours 8 to 15 as the colour below it:
    xterm's print-out does not tell them apart (it records bold black as 8
    and bold bright white as 7), so no engine's form does."""
    if "b" not in codes:
        return codes
    out = []
    for c in codes:
        if c.startswith("fg") and c[2:].isdigit() and 8 <= int(c[2:]) <= 15:
            c = "fg%d" % (int(c[2:]) - 8)
        out.append(c)
    return tuple(out)


def visible_codes(cell):
    """A blank shows only underline, inverse and the background, and the
    foreground when inverse: the rest of its rendition is dropped (xterm's
    print-out turns bold on a blank into a bright colour)."""
    if cell.text != " " or not cell.attrs:
        return cell.attrs
    inverse = "r" in cell.attrs
    return tuple(c for c in cell.attrs if c[0] == "u" or c == "r" or c.startswith("bg")
                 or (inverse and c.startswith("fg")))


def render(screen, attrs=True):
    out = []
    for row in screen.grid:
        n = row_extent(row)
        out.append("".join(c.text for c in row[:n] if not c.cont).rstrip(" "))
    out.append("cursor %d %d" % screen.cursor)
    if attrs:
        for r, row in enumerate(screen.grid):
            n = row_extent(row)
            c = 0
            codes = [bold_colour(visible_codes(cell)) for cell in row[:n]]
            while c < n:
                start = c
                while c < n and codes[c] == codes[start]:
                    c += 1
                if codes[start]:
                    out.append("attr %d %d+%d %s" % (r, start, c - start, ",".join(codes[start])))
    return "\n".join(out) + "\n"


def text_part(normal):
    """The text form inside an attribute form: everything before the attr lines."""
    return "".join(l for l in normal.splitlines(True) if not l.startswith("attr "))


class Pen:
    """The rendition an SGR sequence leaves, as far as the normal form shows it."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.bold = self.italic = self.blink = self.reverse = self.strike = False
        self.underline = 0
        self.fg = self.bg = None

    def codes(self):
        c = []
        if self.bold:
            c.append("b")
        if self.italic:
            c.append("i")
        if self.underline:
            c.append("u" if self.underline == 1 else "u%d" % self.underline)
        if self.blink:
            c.append("k")
        if self.reverse:
            c.append("r")
        if self.strike:
            c.append("s")
        if self.fg is not None:
            c.append("fg" + self.fg)
        if self.bg is not None:
            c.append("bg" + self.bg)
        return tuple(c)

    def sgr(self, params):
        """Applies the parameter string of one CSI ... m."""
        groups = [[int(x) if x.isdigit() else -1 for x in p.split(":")] for p in params.split(";")] if params else [[0]]
        i = 0
        while i < len(groups):
            g = groups[i]
            p = g[0] if g[0] >= 0 else 0
            i += 1
            if p in (38, 48, 58):
                colour = None
                if len(g) > 1:  # colon form: 38:5:N, 38:2::R:G:B or 38:2:R:G:B
                    if g[1] == 5 and len(g) > 2:
                        colour = str(g[2])
                    elif g[1] == 2:
                        rgb = g[3:6] if len(g) >= 6 else g[2:5]
                        if len(rgb) == 3:
                            colour = "#%02x%02x%02x" % tuple(max(v, 0) for v in rgb)
                elif i < len(groups):
                    kind = groups[i][0]
                    if kind == 5 and i + 1 < len(groups):
                        colour = str(groups[i + 1][0])
                        i += 2
                    elif kind == 2 and i + 3 < len(groups):
                        colour = "#%02x%02x%02x" % tuple(max(groups[i + k][0], 0) for k in (1, 2, 3))
                        i += 4
                    else:
                        i += 1
                if p == 38:
                    self.fg = colour
                elif p == 48:
                    self.bg = colour
            elif p == 0:
                self.reset()
            elif p == 1:
                self.bold = True
            elif p == 3:
                self.italic = True
            elif p == 4:
                self.underline = (g[1] if len(g) > 1 and g[1] >= 0 else 1)
            elif p == 5 and g[1:] == [3]:
                pass  # tmux 3.3's capture writes overline (53) as 5:3
            elif p in (5, 6):
                self.blink = True
            elif p == 7:
                self.reverse = True
            elif p == 9:
                self.strike = True
            elif p == 21:
                self.underline = 2
            elif p == 22:
                self.bold = False
            elif p == 23:
                self.italic = False
            elif p == 24:
                self.underline = 0
            elif p == 25:
                self.blink = False
            elif p == 27:
                self.reverse = False
            elif p == 29:
                self.strike = False
            elif 30 <= p <= 37:
                self.fg = str(p - 30)
            elif p == 39:
                self.fg = None
            elif 40 <= p <= 47:
                self.bg = str(p - 40)
            elif p == 49:
                self.bg = None
            elif 90 <= p <= 97:
                self.fg = str(p - 90 + 8)
            elif 100 <= p <= 107:
                self.bg = str(p - 100 + 8)


_ESCAPE = re.compile(r"\x1b\[([0-9;:]*)([A-Za-z])|\x1b#[0-9]|\x1b[()][0-9A-Za-z]|[\x0e\x0f]")


def parse_sgr_lines(lines, screen, pen=None, dec_graphics_shift=False, per_cell=False):
    """Fills a screen from lines of text with SGR sequences in them, the way
    tmux captures a pane (the pen carries on from line to line) or, with
    per_cell, the way xterm prints a screen: there an SGR sequence comes
    before each cell with a rendition and holds for that cell only, and a
    plain cell after one often gets no SGR 0.  With dec_graphics_shift, SO
    and SI switch the DEC special graphics set on and off (tmux's mark for
    line drawing)."""
    pen = pen or Pen()
    shifted = False
    for r, line in enumerate(lines):
        items = []
        pos = 0
        for m in _ESCAPE.finditer(line):
            for ch in line[pos:m.start()]:
                items.append((ch, pen.codes(), shifted))
                if per_cell:
                    pen.reset()
            pos = m.end()
            tok = m.group(0)
            if m.group(2) == "m":
                pen.sgr(m.group(1))
            elif tok == "\x0e" and dec_graphics_shift:
                shifted = True
            elif tok == "\x0f" and dec_graphics_shift:
                shifted = False
        for ch in line[pos:]:
            items.append((ch, pen.codes(), shifted))
            if per_cell:
                pen.reset()
        cells = []
        for ch, codes, sh in items:
            if ch == "\uffff":  # xterm's filler in the right half of a wide character
                continue
            if sh:
                ch = DEC_GRAPHICS.get(ch, ch)
            cells.append((ch, codes))
        screen.put_row(r, cells)
    return pen
