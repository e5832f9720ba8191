"""Reads the case files: one case a line, `NAME<TAB>BYTES`, where NAME may
end in `@ROWSxCOLS`; a line that starts with a tab adds to the bytes of the
case before it; `@size ROWSxCOLS` sets the size of the cases after it;
`@def NAME BYTES` names bytes that a case brings in with \\{NAME}; lines
starting with `#` and blank lines are comments.

BYTES is text (UTF-8) with these escapes: \\e (ESC), \\xHH (one byte),
\\r \\n \\t \\b \\a \\f \\v \\0, \\s (a space, for one at the end of a line),
\\uXXXX and \\UXXXXXXXX (the character in UTF-8), \\\\ (a backslash).
"""

import os
import re

DEFAULT_SIZE = (10, 40)

_SIMPLE = {"e": b"\x1b", "E": b"\x1b", "r": b"\r", "n": b"\n", "t": b"\t", "b": b"\b", "a": b"\a",
           "f": b"\f", "v": b"\v", "0": b"\0", "s": b" ", "\\": b"\\"}


def decode(text, where="case", defs=None):
    out = bytearray()
    i = 0
    while i < len(text):
        ch = text[i]
        if ch != "\\":
            out += ch.encode("utf-8")
            i += 1
            continue
        if i + 1 >= len(text):
            raise ValueError("%s: backslash at the end" % where)
        e = text[i + 1]
        if e in _SIMPLE:
            out += _SIMPLE[e]
            i += 2
        elif e == "{" and "}" in text[i:]:
            end = text.index("}", i)
            name = text[i + 2:end]
            if not defs or name not in defs:
                raise ValueError("%s: \\{%s} is not defined" % (where, name))
            out += defs[name]
            i = end + 1
        elif e == "x" and re.fullmatch(r"[0-9a-fA-F]{2}", text[i + 2:i + 4]):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        elif e == "u" and re.fullmatch(r"[0-9a-fA-F]{4}", text[i + 2:i + 6]):
            out += chr(int(text[i + 2:i + 6], 16)).encode("utf-8", "surrogatepass")
            i += 6
        elif e == "U" and re.fullmatch(r"[0-9a-fA-F]{8}", text[i + 2:i + 10]):
            out += chr(int(text[i + 2:i + 10], 16)).encode("utf-8", "surrogatepass")
            i += 10
        else:
            raise ValueError("%s: unknown escape \\%s" % (where, e))
    return bytes(out)


class Case:
    def __init__(self, name, rows, cols, data, family=None):
        self.name, self.rows, self.cols, self.data = name, rows, cols, data
        self.family = family or name.split(".")[0]


def load(path):
    cases = []
    names = set()
    defs = {}
    size = DEFAULT_SIZE
    pending = None  # (name, rows, cols, [text parts], line number)

    def finish():
        if pending:
            name, rows, cols, parts, lineno = pending
            cases.append(Case(name, rows, cols, decode("".join(parts), "%s:%d (%s)" % (path, lineno, name), defs)))

    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if line.startswith("\t") and pending:
            pending[3].append(line[1:])
            continue
        if not line.strip() or line.startswith("#"):
            continue
        finish()
        pending = None
        if line.startswith("@def "):
            m = re.fullmatch(r"@def ([A-Za-z0-9_]+) (.*)", line)
            if not m:
                raise ValueError("%s:%d: bad @def line" % (path, lineno))
            defs[m.group(1)] = decode(m.group(2), "%s:%d" % (path, lineno), defs)
            continue
        if line.startswith("@size "):
            m = re.fullmatch(r"@size (\d+)x(\d+)", line.strip())
            if not m:
                raise ValueError("%s:%d: bad size line" % (path, lineno))
            size = (int(m.group(1)), int(m.group(2)))
            continue
        if "\t" not in line:
            raise ValueError("%s:%d: no tab between name and bytes" % (path, lineno))
        name, text = line.split("\t", 1)
        rows, cols = size
        m = re.fullmatch(r"(.+)@(\d+)x(\d+)", name)
        if m:
            name, rows, cols = m.group(1), int(m.group(2)), int(m.group(3))
        if not re.fullmatch(r"[A-Za-z0-9_.+-]+", name):
            raise ValueError("%s:%d: case name %r: use letters, digits and . _ + -" % (path, lineno, name))
        if name in names:
            raise ValueError("%s:%d: case %s twice" % (path, lineno, name))
        names.add(name)
        pending = (name, rows, cols, [text], lineno)
    finish()
    return cases


def load_captures(folder):
    """The recorded program sessions: captures/index.tsv lists NAME, ROWS,
    COLS and what the capture shows; the stream is captures/NAME.bin."""
    index = os.path.join(folder, "index.tsv")
    cases = []
    if not os.path.exists(index):
        return cases
    for line in open(index, encoding="utf-8"):
        if not line.strip() or line.startswith("#"):
            continue
        name, rows, cols = line.rstrip("\n").split("\t")[:3]
        data = open(os.path.join(folder, name + ".bin"), "rb").read()
        cases.append(Case("cap." + name, int(rows), int(cols), data, family="cap"))
    return cases
