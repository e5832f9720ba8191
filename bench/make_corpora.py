#!/usr/bin/env python3
"""Writes the benchmark corpora: byte streams as a terminal receives them.

Every corpus is a few MB of what a remote computer might send, written to
OUTDIR/NAME.vt. The generated ones come from a seeded random source, so the
same bytes come out on every machine; the application streams are captured
from real programs (vim and less) running in a pseudo-terminal of 24x80 with
TERM=vt100 and with TERM=xterm, driven by a fixed script.

    make_corpora.py [--size BYTES] [--only NAME[,NAME...]] OUTDIR

OUTDIR/MANIFEST lists each corpus with its size and class: "plain" for text
with only line ends among the controls, "escape" for the escape-heavy ones.
"""

import argparse
import errno
import fcntl
import os
import pty
import random
import select
import struct
import sys
import tempfile
import termios
import time

ESC = "\x1b"
CSI = ESC + "["
CRLF = "\r\n"

WORDS = (
    "the of and to in is that for it as was with be by on not he this are or "
    "his from at which but have an they you were her she there been one all "
    "we their has would when if so no will more can out up about into than "
    "them only its time other some could these two may first then do any like "
    "my now over such our man me even most made after also did many before "
    "must through back years where much your way well down should because each "
    "just those people how too little state good very make world still own see "
    "men work long get here between both life being under never day same another "
    "know while last might us great old year off come since against go came right "
    "used take three terminal screen cursor buffer column row scroll region "
    "emulator sequence control escape parameter display remote keyboard mouse"
).split()


def words_line(rng, low, high):
    """A line of ASCII words between low and high characters long."""
    target = rng.randint(low, high)
    out = []
    length = 0
    while length < target:
        w = rng.choice(WORDS)
        if rng.random() < 0.08:
            w = w.capitalize()
        if rng.random() < 0.06:
            w += rng.choice(",.;:")
        out.append(w)
        length += len(w) + 1
    return " ".join(out)


def fill(size, make_piece):
    """Calls make_piece until at least size bytes are collected, then cuts at size."""
    parts = []
    total = 0
    while total < size:
        piece = make_piece()
        if isinstance(piece, str):
            piece = piece.encode("utf-8")
        parts.append(piece)
        total += len(piece)
    return b"".join(parts)[:size]


# ---- plain text -------------------------------------------------------------


def corpus_ascii(size):
    rng = random.Random(1)

    def piece():
        if rng.random() < 0.05:
            return CRLF
        return words_line(rng, 10, 100) + CRLF

    return fill(size, piece)


# Words of several scripts: Latin with accents (two-byte), Greek and Cyrillic
# (two-byte, many with continuation bytes 0x80..0x9f), CJK (three-byte).
UTF8_WORDS = (
    "café naïve façade über straße smörgåsbord crème brûlée déjà señor "
    "αλφα βήτα γάμμα δέλτα ελληνικά λέξη οθόνη "
    "привет мир экран строка курсор терминал окно "
    "終端 画面 文字 光标 行列 滚动 区域 日本語 漢字 かな カタカナ"
).split()


def corpus_utf8(size):
    rng = random.Random(2)

    def piece():
        target = rng.randint(10, 90)
        out = []
        length = 0
        while length < target:
            w = rng.choice(UTF8_WORDS) if rng.random() < 0.6 else rng.choice(WORDS)
            out.append(w)
            length += len(w) + 1
        return " ".join(out) + CRLF

    return fill(size, piece)


# Text that takes two cells a character and marks that take none: Chinese
# and Japanese, Korean syllables, emoji (some with a skin tone, a variation
# selector or a zero-width joiner), and Latin and Vietnamese letters with
# combining accents, as chat logs and file listings of today show them.
WIDE_WORDS = (
    "终端 模拟器 屏幕 字符 宽度 光标 位置 滚动 历史 日本語 ひらがな カタカナ 漢字 "
    "터미널 화면 글자 한국어 "
    "\U0001f600 \U0001f680 \U0001f389 \U0001f44d\U0001f3fd \u2764\ufe0f \u2705 "
    "\U0001f468\u200d\U0001f4bb \U0001f1fa\U0001f1f8 "
    "cafe\u0301 nai\u0308ve Vie\u0323\u0302t tie\u0302\u0301ng"
).split()


def corpus_utf8_wide(size):
    rng = random.Random(8)

    def piece():
        target = rng.randint(10, 70)
        out = []
        length = 0
        while length < target:
            w = rng.choice(WIDE_WORDS) if rng.random() < 0.7 else rng.choice(WORDS)
            out.append(w)
            length += 2 * len(w) + 1
        return " ".join(out) + CRLF

    return fill(size, piece)


# ---- colour listing ---------------------------------------------------------

# Colours as GNU ls gives them with its default LS_COLORS.
LS_KINDS = (
    ("d", "01;34", 0.22, ""),      # directory
    ("-", "", 0.45, ""),           # regular file: no colour
    ("-", "01;32", 0.08, "*"),     # executable
    ("l", "01;36", 0.10, ""),      # symbolic link
    ("-", "01;31", 0.06, ""),      # archive
    ("-", "01;35", 0.05, ""),      # image
    ("d", "30;42", 0.02, ""),      # sticky, other-writable directory
    ("-", "37;41", 0.02, ""),      # setuid
)
EXTENSIONS = ("c", "h", "txt", "md", "so", "tar.gz", "png", "conf", "py", "sh")


def corpus_sgr(size):
    rng = random.Random(3)
    weights = [k[2] for k in LS_KINDS]
    months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
    state = {"dir": 0}

    def name():
        stem = "_".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
        return stem + ("." + rng.choice(EXTENSIONS) if rng.random() < 0.6 else "")

    def piece():
        state["dir"] += 1
        lines = ["", "./usr/share/%s/%s:" % (rng.choice(WORDS), name()),
                 "total %d" % rng.randint(0, 99999)]
        for _ in range(rng.randint(3, 40)):
            kind, colour, _, suffix = rng.choices(LS_KINDS, weights)[0]
            perms = kind + "".join(rng.choice(("rwx", "r-x", "r--", "rw-")) for _ in range(3))
            meta = "%s %3d %-6s %-6s %8d %s %2d %5s " % (
                perms, rng.randint(1, 40), rng.choice(("root", "daemon", "user")),
                rng.choice(("root", "staff", "users")), rng.randint(0, 9999999),
                rng.choice(months), rng.randint(1, 28),
                "%02d:%02d" % (rng.randint(0, 23), rng.randint(0, 59)))
            n = name()
            text = (CSI + colour + "m" + n + CSI + "0m") if colour else n
            if kind == "l":
                text += " -> " + CSI + "01;34m" + name() + CSI + "0m"
            lines.append(meta + text + suffix)
        # ls writes a reset once before its first colour.
        return CSI + "0m" + CRLF.join(lines) + CRLF

    return fill(size, piece)


# ---- random control sequences -----------------------------------------------


def corpus_csi(size):
    rng = random.Random(4)

    def n(high):
        return str(rng.randint(1, high))

    def maybe(high):
        return n(high) if rng.random() < 0.7 else ""

    def sgr():
        params = []
        for _ in range(rng.randint(1, 5)):
            params.append(str(rng.choice((0, 1, 4, 5, 7, 22, 24, 25, 27, 30 + rng.randint(0, 9),
                                          40 + rng.randint(0, 9)))))
        return CSI + ";".join(params) + "m"

    # Only sequences that a VT220 knows, so that the stream measures their
    # execution rather than the reports of unrecognised ones.
    makers = (
        (12, lambda: CSI + n(24) + ";" + n(80) + "H"),       # CUP
        (2, lambda: CSI + n(24) + ";" + n(80) + "f"),        # HVP
        (3, lambda: CSI + "H"),
        (5, lambda: CSI + maybe(10) + rng.choice("ABCD")),   # cursor moves
        (2, lambda: CSI + maybe(3) + rng.choice("EF")),      # CNL CPL
        (1, lambda: CSI + maybe(3) + "I"),                   # CHT
        (4, lambda: CSI + rng.choice(("", "0", "1", "2")) + "K"),  # EL
        (2, lambda: CSI + rng.choice(("", "0", "1", "2")) + "J"),  # ED
        (2, lambda: CSI + maybe(8) + rng.choice("@PX")),     # ICH DCH ECH
        (3, lambda: CSI + maybe(5) + rng.choice("LM")),      # IL DL
        (10, sgr),
        (3, lambda: CSI + n(12) + ";" + str(rng.randint(13, 24)) + "r"),  # DECSTBM
        (1, lambda: CSI + "r"),
        (2, lambda: CSI + "?" + rng.choice(("25", "7", "1", "6", "5")) + rng.choice("hl")),
        (1, lambda: CSI + "4" + rng.choice("hl")),           # IRM
        (2, lambda: ESC + rng.choice("78")),                 # DECSC DECRC
        (3, lambda: ESC + rng.choice("DEM")),                # IND NEL RI
        (1, lambda: ESC + "H"),                              # HTS
        (1, lambda: CSI + rng.choice(("", "0", "3")) + "g"),  # TBC
        (1, lambda: ESC + rng.choice("=>")),                 # keypad modes
        (3, lambda: "\t"),
        (2, lambda: "\b"),
        (6, lambda: CRLF),
        (1, lambda: CSI + "6n"),                             # cursor position report
        (1, lambda: CSI + "c"),                              # device attributes
    )
    weights = [m[0] for m in makers]
    text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-"

    def piece():
        run = "".join(rng.choice(text) for _ in range(rng.randint(1, 20)))
        return run + rng.choices(makers, weights)[0][1]()

    return fill(size, piece)


# ---- control strings --------------------------------------------------------


def corpus_strings(size):
    rng = random.Random(5)

    def title():
        return words_line(rng, 8, 70)

    makers = (
        (5, lambda: ESC + "]0;" + title() + "\x07"),          # xterm title, BEL
        (3, lambda: ESC + "]2;" + title() + ESC + "\\"),      # window title, ST
        (1, lambda: ESC + "]1;" + title() + "\x07"),          # icon name
        (2, lambda: ESC + "P$q" + rng.choice(("m", "r", '"p')) + ESC + "\\"),  # DECRQSS
        (1, lambda: ESC + "P1000p" + title() + ESC + "\\"),   # a DCS with text
        (1, lambda: ESC + "^" + title() + ESC + "\\"),        # PM
        (1, lambda: ESC + "_" + title() + ESC + "\\"),        # APC
    )
    weights = [m[0] for m in makers]

    def piece():
        # A prompt line the way a shell that sets the title writes it.
        return (rng.choices(makers, weights)[0][1]() + "user@host:~/" + rng.choice(WORDS) + "$ "
                + words_line(rng, 5, 60) + CRLF)

    return fill(size, piece)


# ---- captured applications --------------------------------------------------


def c_source(lines, seed):
    """A C-looking source file for the editor and the pager to show."""
    rng = random.Random(seed)
    out = []
    depth = 0
    for i in range(lines):
        r = rng.random()
        indent = "    " * depth
        if r < 0.06 and depth < 4:
            out.append(indent + "if (%s_%d != %s) {" % (rng.choice(WORDS), i, rng.choice(WORDS)))
            depth += 1
        elif r < 0.12 and depth > 0:
            depth -= 1
            out.append("    " * depth + "}")
        elif r < 0.18:
            out.append(indent + "/* " + words_line(rng, 10, 50) + " */")
        elif r < 0.22:
            out.append(indent + "return %s(%d);" % (rng.choice(WORDS), rng.randint(0, 999)))
        elif r < 0.25:
            out.append("")
        else:
            out.append(indent + "%s = %s(\"%s\", %d);" % (
                rng.choice(WORDS), rng.choice(WORDS), words_line(rng, 4, 30), rng.randint(0, 99)))
    return "\n".join(out) + "\n"


def run_in_pty(argv, term, cwd, commands=(), rows=24, cols=80, timeout=120.0):
    """Runs argv in a new pseudo-terminal and returns all it wrote.

    Each of the commands (bytes) is typed after the program's output has gone
    quiet, so that the program redraws for every one as it would for a person
    typing."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            # Relative names keep the temporary folder's name off the screen.
            os.chdir(cwd)
            env = {"TERM": term, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                   "HOME": os.environ.get("HOME", "/tmp"), "LANG": "C.UTF-8",
                   "LESSHISTFILE": "-", "LINES": str(rows), "COLUMNS": str(cols)}
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    out = bytearray()
    pending = list(commands)
    deadline = time.monotonic() + timeout
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.02)
            if ready:
                try:
                    data = os.read(fd, 65536)
                except OSError as e:
                    if e.errno == errno.EIO:
                        break
                    raise
                if not data:
                    break
                out += data
            elif pending:
                os.write(fd, pending.pop(0))
    finally:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        os.close(fd)
    return bytes(out)


VIM_SCRIPT = r"""
set nocompatible laststatus=2 ruler number hlsearch nowrap scrolljump=1 ttyfast
set shortmess+=I
if &term =~ 'xterm'
  syntax on
endif
let @/ = 'return'
exe "normal! " . START . "G"
for i in range(STEPS)
  exe "normal! \<C-E>"
  redraw
  if i % 7 == 0
    exe "normal! jj"
    redraw
  endif
  if i % 40 == 0
    exe "normal! Oinserted line " . i . "\<Esc>"
    redraw
    normal! dd
    redraw
  endif
  if i % 90 == 0
    normal! Vjjj
    redraw
    exe "normal! \<Esc>"
    redraw
  endif
  if i % 150 == 0
    split
    redraw
    exe "normal! \<C-D>"
    redraw
    close
    redraw
  endif
  if i % 60 == 0
    exe "normal! \<C-D>"
    redraw
    exe "normal! \<C-U>"
    redraw
    exe "normal! \<C-Y>\<C-Y>\<C-Y>"
    redraw
  endif
  if line('w$') == line('$')
    normal! gg
    redraw
  endif
endfor
qa!
"""


def capture_vim(workdir, term, start, steps, prelude=""):
    with open(os.path.join(workdir, "drive.vim"), "w") as f:
        f.write(prelude + VIM_SCRIPT.replace("START", str(start)).replace("STEPS", str(steps)))
    return run_in_pty(["vim", "-N", "-u", "NONE", "-i", "NONE", "-n", "-X", "-S", "drive.vim", "sample.c"],
                      term, workdir)


def capture_less(workdir, term, seed):
    rng = random.Random(seed)
    commands = ["%dg" % rng.randint(1, 30000)]
    for _ in range(80):
        commands.append(rng.choice(("j" * rng.randint(1, 12), "k" * rng.randint(1, 6), " ", "b", "d", "u",
                                    "/return\r", "n", "N", "%dg" % rng.randint(1, 39000))))
    commands.append("q")
    return run_in_pty(["less", "-S", "sample.c"], term, workdir, [c.encode() for c in commands])


def corpus_app(size, term, workdir):
    with open(os.path.join(workdir, "sample.c"), "w") as f:
        f.write(c_source(40000, 6))
    parts = []
    total = 0
    round_ = 0
    while total < size:
        # Three parts editor to one part pager.
        if round_ % 4 == 3:
            piece = capture_less(workdir, term, round_)
        else:
            piece = capture_vim(workdir, term, 1 + (round_ * 7919) % 35000, 1500)
        if not piece:
            raise RuntimeError("capture with TERM=%s gave nothing" % term)
        parts.append(piece)
        total += len(piece)
        round_ += 1
    return b"".join(parts)[:size]


# ---- today's programs --------------------------------------------------------

COMPARE_CAPTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "compare", "captures")

# vim's own colour scheme of 256 colours, and the same in direct colour.
VIM_256 = "set t_Co=256\ncolorscheme habamax\n"
VIM_DIRECT = VIM_256 + "set termguicolors\n"


def utf8_source(lines, seed):
    """The source file of the application corpora with comments in several
    scripts and banners drawn with box-drawing characters, as a UTF-8 file."""
    rng = random.Random(seed)
    out = []
    for line in c_source(lines, seed).split("\n"):
        r = rng.random()
        if r < 0.03:
            words = " ".join(rng.choice(UTF8_WORDS) for _ in range(rng.randint(2, 5)))
            out.append("/* \u250c" + "\u2500" * (len(words) + 2) + "\u2510 */")
            out.append("/* \u2502 " + words + " \u2502 */")
            out.append("/* \u2514" + "\u2500" * (len(words) + 2) + "\u2518 */")
        elif r < 0.12:
            out.append(line + "  // " + " ".join(rng.choice(UTF8_WORDS) for _ in range(rng.randint(1, 5))))
        else:
            out.append(line)
    return "\n".join(out)


def corpus_app256(size, workdir):
    """vim with 256 and with direct colours and less on a UTF-8 file, through
    a 24x80 pseudo-terminal with TERM=xterm-256color, with the captures of
    tools/compare (dialog, htop, mc, tmux and others: line drawing, the
    alternate screen) after every pager run."""
    with open(os.path.join(workdir, "sample.c"), "w", encoding="utf-8") as f:
        f.write(utf8_source(40000, 7))
    others = b""
    if os.path.isdir(COMPARE_CAPTURES):
        for name in sorted(os.listdir(COMPARE_CAPTURES)):
            if name.endswith(".bin"):
                with open(os.path.join(COMPARE_CAPTURES, name), "rb") as f:
                    others += f.read()
    term = "xterm-256color"
    parts = []
    total = 0
    round_ = 0
    while total < size:
        if round_ % 4 == 3:
            piece = capture_less(workdir, term, round_) + others
        else:
            prelude = VIM_DIRECT if round_ % 4 == 1 else VIM_256
            piece = capture_vim(workdir, term, 1 + (round_ * 7919) % 35000, 1500, prelude)
        if not piece:
            raise RuntimeError("capture with TERM=%s gave nothing" % term)
        parts.append(piece)
        total += len(piece)
        round_ += 1
    return b"".join(parts)[:size]


# ---- main -------------------------------------------------------------------

PLAIN = ("ascii", "utf8", "utf8-wide")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("outdir")
    parser.add_argument("--size", type=int, default=4 << 20, help="bytes per corpus (default 4 MiB)")
    parser.add_argument("--only", default="", help="comma-separated corpus names")
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    with tempfile.TemporaryDirectory() as workdir:
        makers = {
            "ascii": lambda: corpus_ascii(args.size),
            "utf8": lambda: corpus_utf8(args.size),
            "utf8-wide": lambda: corpus_utf8_wide(args.size),
            "sgr": lambda: corpus_sgr(args.size),
            "app-vt100": lambda: corpus_app(args.size, "vt100", workdir),
            "app-xterm": lambda: corpus_app(args.size, "xterm", workdir),
            "app-256": lambda: corpus_app256(args.size, workdir),
            "csi": lambda: corpus_csi(args.size),
            "strings": lambda: corpus_strings(args.size),
        }
        wanted = [w for w in args.only.split(",") if w] or list(makers)
        for name in wanted:
            started = time.monotonic()
            data = makers[name]()
            with open(os.path.join(args.outdir, name + ".vt"), "wb") as f:
                f.write(data)
            print("%-10s %9d bytes  %5.1f s" % (name, len(data), time.monotonic() - started), file=sys.stderr)
        with open(os.path.join(args.outdir, "MANIFEST"), "w") as f:
            for name in makers:
                path = os.path.join(args.outdir, name + ".vt")
                if os.path.exists(path):
                    f.write("%s %d %s\n" % (name, os.path.getsize(path), "plain" if name in PLAIN else "escape"))


if __name__ == "__main__":
    main()
