#!/usr/bin/env python3
"""Writes the receive seeds into fuzz/corpus/receive/.

ReceiveFuzzer reads its input from both ends: the bytes for the emulator
from the front, its choices from the back (the last byte first). A seed is
therefore the bytes to receive followed by the choices in reverse order:

    data | choices reversed | c2 | c1

c1 below 224 picks the emulation type (c1 % 7) and the terminal ((c1 // 7) %
2: 0 the host's screen, 1 the recording terminal); from 224 on it is the
xterm-256color type of the second image, its low bits the terminal (bit 0),
no extension (bit 1), the clipboard allowed (bit 2) and which colours the
host tells (bits 3 and 4); c2 the screen size (c2 % 8) and
the mode ((c2 // 8) % 8: 7 split, 6 derived, else interleaved). In the interleaved
mode each choice byte below 128 takes the next (op % 64) + 1 data bytes as
one block; 160 and up are keys, clicks, resizes and resets (see
ReceiveFuzzer.cpp).

Every real capture goes in at a few types and terminals; every sequence
family has a seed of its own, at the level it belongs to and at xterm. The
xterm-256color type has its own families (UTF-8, character sets, colours,
screens and margins, rectangles, strings, reports, modes with the messages
they change), and the captures of today's programs in tools/compare.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ = os.path.dirname(HERE)
OUT = os.path.join(FUZZ, "corpus", "receive")
CAPTURES = os.path.join(FUZZ, "captures")
COMPARE_CAPTURES = os.path.join(os.path.dirname(FUZZ), "tools", "compare", "captures")

XTERM, DEC_VT220, VT220, DEC_VT100, VT100, DEC_VT52, VT52 = range(7)


def config(type_index, screen=True, size=0, split=False):
    c1 = type_index + (0 if screen else 7)
    c2 = size + (7 * 8 if split else 0)
    return c1, c2


def blocks(data, chunk=64, pattern=None):
    """Choice bytes that feed all of data in blocks."""
    ops = []
    left = len(data)
    i = 0
    while left > 0:
        n = pattern[i % len(pattern)] if pattern else chunk
        n = min(n, left, 64)
        ops.append(n - 1)
        left -= n
        i += 1
    return ops


def seed(data, ops, cfg):
    c1, c2 = cfg
    return bytes(data) + bytes(reversed(ops)) + bytes([c2, c1])


def block_lengths(total, sizes):
    """The lengths of blocks that take `total` bytes, cycling through sizes."""
    ops = []
    left = total
    i = 0
    while left > 0:
        n = min(sizes[i % len(sizes)], left)
        ops.append(n)
        left -= n
        i += 1
    return ops


def split_seed(data, cfg_type, screen=True):
    """The split mode: each block length is one choice byte (0..40)."""
    ops = block_lengths(len(data), [1, 7, 3, 40, 2, 13])
    return seed(data, ops, config(cfg_type, screen, 0, split=True))


def derived_seed(data, cfg_type, screen=True):
    """The derived mode: each block length is one choice byte (0..64)."""
    ops = block_lengths(len(data), [64, 1, 9, 33, 2])
    c1, _ = config(cfg_type, screen)
    return bytes(data) + bytes(reversed(ops)) + bytes([6 * 8, c1])


KEY_UP = [160, 0x57, 0, 0, 0]        # key op, raw code cursor up, plain modifiers 0, no text
KEY_F5 = [160, 0x06, 0, 0, 0]        # F5
KEY_PGUP = [160, 0x21, 0, 0, 0]      # Page Up
KEY_SHIFT_F1 = [160, 0x02, 0, 1, 0]  # shift F1
MOUSE_DOWN = [176, 2, 0, 40, 0, 80, 1, 0]  # press at x=80, y=40 (point bytes are read high first)
MOUSE_UP = [177, 2, 0, 40, 0, 80, 1, 0]
RESIZE = [184, 9, 99]
HARD = [188]
SOFT = [192]
TWIN = [196]

FAMILIES = {
    # ESC sequences: index, next line, tab set, reverse index, save and
    # restore, keypad modes, alignment test, character sets, identify, VT52
    # switch, full reset.
    "esc": (DEC_VT220,
            b"ab\x1bDcd\x1bEef\x1bH\x1bM\x1b7\x1b[5;5H\x1b8\x1b=\x1b>\x1b#8\x1b(B\x1b)0\x1bZ\x1b<"
            b"\x1b%G\x1b c\x1bN\x1bO\x1b\\\x1bc\x1b"),
    # Control sequences with private markers, intermediates, defaults,
    # huge and negative-looking numbers, and more than 64 parameters.
    "csi": (XTERM,
            b"\x1b[?25l\x1b[?1049h\x1b[>c\x1b[=1c\x1b[<5t\x1b[1;31;44m\x1b[!p\x1b[2;0y\x1b[4 q\x1b[6n\x1b[5n"
            b"\x1b[?15n\x1b[?25n\x1b[?26n\x1b[c\x1b[0c\x1b[1c\x1b[x\x1b[1x\x1b[10;20H\x1b[2J\x1b[3;10r\x1b[?6h"
            b"\x1b[6n\x1b[?6l\x1b[4hins\x1b[4l\x1b[2147483647A\x1b[2147483647;2147483647H\x1b[6n"
            b"\x1b[99999999999999999999C\x1b[;5H\x1b[5;H\x1b[1?h\x1b[?1000;1001;9h\x1b[?9s\x1b[?9r"
            b"\x1b[" + b";".join(b"%d" % i for i in range(70)) + b"m"
            b"\x1b[1!!!!!!!!!!!!!!!!!!!!q\x1b[3g\x1b[0g\x1b[2147483647P\x1b[2147483647@\x1b[2147483647X"
            b"\x1b[2147483647L\x1b[2147483647M\x1b[2147483647S\x1b[2147483647T\x1b[2147483647I\x1b[2147483647Z"
            b"\x1b[K\x1b[1K\x1b[2K\x1b[J\x1b[1J\x1b[r\x1b[s\x1b[u\x1b[20h\x1b[20l\x1b[2h\x1b[?3h\x1b[?5h\x1b[?7l"),
    # Control strings: DCS, OSC (titles), PM, APC, in 7-bit and 8-bit forms,
    # ended by ST, by ESC \ and by BEL, one left open at the end.
    "strings": (XTERM,
                b"\x1bP1$qm\x1b\\\x1b]0;title one\x07\x1b]2;hello\x9c\x1b]1;icon\x07\x1b^privacy\x1b\\"
                b"\x1b_app command\x1b\\\x90qdata\x9c\x9d0;eight bit\x9c\x9ex\x9c\x9fy\x9c\x1b]2;\x07"
                b"\x1bP" + b"x" * 300 + b"\x9c\x1b]0;" + b"long " * 100 + b"\x07\x1b]2;open"),
    # VT52: leave ANSI mode, direct cursor address, the VT52 commands, back.
    "vt52": (DEC_VT52,
             b"\x1b[?2l\x1bY%0\x1bA\x1bB\x1bC\x1bD\x1bH\x1bJ\x1bK\x1bI\x1bZ\x1bF\x1bG\x1b=\x1b>"
             b"\x1bY\x20\x20x\x1bY\x7f\x7fy\x1bY\x00\x00\x1bY\xff\xff\x1b<\x1b[6n"),
    # C1 bytes: the ones that act, the ones shown as text, inside sequences.
    "c1": (VT220,
           b"\x84\x85\x88\x8d\x8e\x8f\x9b2J\x9b6n\x80\x81\x9a\x90x\x9c\x9d0;a\x9c\x1b[1\x84H"
           b"\x9b\x9b\x9c\x9c\x9f\x9e\x9d\x90\x9c"),
    # C0 controls at ground and inside sequences, CAN and SUB aborting.
    "c0": (DEC_VT100,
           b"\x05\x08\x09\x0a\x0b\x0c\x0e\x0f\x11\x13\x18\x1a\x7f\x1b[1\x18\x1b[2\x1aX\r\x07"
           b"\x1b[2\rJ\x1b[3\x08A\x1b]0;a\x05b\x9c\t\t\t\t\t\t\t\t\t\t\t\t\x1b[200C\t\x00\x00"),
    # Cursor and margins at the ends of the 32-bit range, over a terminal
    # that keeps positions unclamped, then motion, tabs, insertion and
    # reports from there.
    "extremes": (DEC_VT220,
                 b"\x1b[2147483649;2147483649H\x1b[5A\x1b[5D\x1b[6n\x1b[?6h\x1b[6n\x1b[5E\x1b[5F\x1b[5d"
                 b"\x1b[5G\x1b[5`\x1b[5a\x1b[5e\x1b[?6l\x1b[2147483647;2147483647H\x1b[5B\x1b[5C\x1b[6n"
                 b"\x1b[C\t\t\x1b[4hxyz\x1b[5@\x1b[5P\x1b[5X\x1b[5I\x1b[5Z\x1b[5L\x1b[5M\x1b[4l"
                 b"\x1b[2147483647;1r\x1b[1;2147483647r\x1b[?6h\x1b[6n\x1bM\x1bD\x1b[5S\x1b[5T\x1b[2J"),
    # Control strings longer than the text the emulator keeps of them.
    "cap": (XTERM,
            b"\x1b]0;" + b"title " * 800 + b"\x07\x1bP1$q" + b"d" * 5000 + b"\x9c\x1b]2;" + b"t" * 4200),
}


# ---- the xterm-256color type ------------------------------------------------

def config256(screen=True, extension=True, clipboard=False, colours=0, size=0, split=False, mode=0):
    """c1 and c2 for the xterm-256color type; colours 1 tells them all."""
    c1 = 224 | (0 if screen else 1) | (0 if extension else 2) | (4 if clipboard else 0) | (colours << 3)
    c2 = size + ((7 if split else mode) * 8)
    return c1, c2


class Steps:
    """An interleaved-mode seed step by step: blocks, messages and the bytes
    the messages take from the front (key and paste text)."""

    def __init__(self):
        self.front = bytearray()
        self.back = []

    def block(self, data, chunk=64):
        for i in range(0, len(data), chunk):
            piece = data[i:i + chunk]
            self.back.append(len(piece) - 1)
            self.front += piece
        return self

    def op(self, ops, front=b""):
        self.back += ops
        self.front += front
        return self

    def key(self, raw, modifiers=0, text=None):
        ops = [160, raw, 0, modifiers]
        if text is None:
            return self.op(ops + [0])
        return self.op(ops + [1, len(text)], text)

    def mouse(self, op, x, y, buttons=1, modifiers=0):
        return self.op([op, 2, x >> 8, x & 255, y >> 8, y & 255, buttons, modifiers])

    def wheel(self, x, y):
        return self.op([212, 2, x >> 8, x & 255, y >> 8, y & 255, 0])

    def focus(self, active):
        return self.op([217 if active else 216])

    def paste(self, text):
        return self.op([218, len(text)], text)

    def build(self, cfg):
        c1, c2 = cfg
        return bytes(self.front) + bytes(reversed(self.back)) + bytes([c2, c1])


FAMILIES_256 = {
    # UTF-8: characters of every length, line drawing and quotes whose bytes
    # are C1 controls to an 8-bit terminal, malformed forms, C1 controls in
    # their UTF-8 form, then the same cut into blocks at every byte.
    "utf8": "caf\u00e9 \u2510\u2500\u2518 \u201dquoted\u201d \u011b\u0161 \u65e5\u672c \U0001f600 e\u0301".encode()
            + b"\xc3 \xe2\x94 \xf0\x9f\x98 \x80\x9b\xbf \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xff\xfe"
            + b"\xc2\x9b2J\xc2\x90q\xc2\x9c\xc2\x9d0;t\x07 \x1b[5;5H\xe2\x94\x90\x1b[6n\r\n" * 2,
    # Character sets: the DEC line drawing in G0 and G1 with SO and SI, the
    # other 94- and 96-character sets, locking and single shifts.
    "charsets": b"\x1b(0lqqk\r\nx  x\r\nmqqj\x1b(B\x1b)0\x0elqk\x0fabc\x1b*A\x1bn#\x1b+<\x1bo{\x1bN}\x1bO~"
                b"\x1b-A\x1b.B\x1b/M\x1b}\xe9\x1b|\x1b~\x1b(%5\x1b(\"?\x1b(%6\x1b)>\x1b(A#\x1b(K[\x1b(Y\x1b(4"
                b"\x1b(<\x1b(=\x1b(R\x1b(Q\x1b(9\x1b(E\x1b(6\x1b(Z\x1b(H\x1b(7\x1b(%=\x1b(%0\x1b(B\x1b%G\x1b%@\x1bc",
    # SGR of today: 256 and direct colours in both forms, bright colours,
    # underline styles and colours, overline, and long lists.
    "sgr": b"\x1b[38;5;196mA\x1b[48;5;21mB\x1b[38;2;1;2;3mC\x1b[48:2::10:20:30mD\x1b[38:2:0:1:2:3mE\x1b[38:5:99mF"
           b"\x1b[4:0m\x1b[4:1m\x1b[4:2m\x1b[4:3m\x1b[4:4m\x1b[4:5m\x1b[4:9m\x1b[21m\x1b[53m\x1b[55m"
           b"\x1b[58;5;3m\x1b[58:2::4:5:6m\x1b[59m\x1b[90;100m\x1b[97;107m\x1b[1;2;3;5;7;8;9m\x1b[22;23;24;25;27;28;29m"
           b"\x1b[38;5m\x1b[38;2;1m\x1b[38;5;256m\x1b[38;2;999;999;999m\x1b[48;5;;m\x1b[38::::m\x1b[39;49m"
           b"\x1b[" + b";".join(b"38;5;%d" % i for i in range(0, 256, 17)) + b"m\x1b[m",
    # Screens and margins: the alternate screens, left and right margins
    # with text, insertion, deletion and scrolling in them, and the cursor
    # motion of the VT420 level.
    "screens": b"\x1b[?1049hfull\x1b[?1049l\x1b[?47h\x1b[?47l\x1b[?1047h\x1b[?1048h\x1b[?1047l\x1b[?1048l"
               b"\x1b[?69h\x1b[5;20s\x1b[3;10r\x1b[?6hinside the margins, wrapping along\x1b[2@\x1b[2P\x1b[2L"
               b"\x1b[2M\x1b[2S\x1b[2T\x1b[2'}\x1b[2'~\x1b6\x1b9\x1b[?6l\x1b[s\x1b[u\x1b[?69l\x1b[s\x1b[u"
               b"x\x1b[5b\x1b[3X\x1b[10G\x1b[4`\x1b[7d\x1b[2a\x1b[2e\x1b[2E\x1b[2F\x1b[2I\x1b[2Z\x1b#8\x1b[!p"
               b"\x1b[3J\x1b[?1J\x1b[?2K\x1b[1\"q\x1b[?1K\x1b[0\"q\x1b[2 q\x1b[6 q\x1b[r\x1b7\x1b8\x1bc",
    # Rectangles: fill, erase, selective erase, copy, with the largest and
    # the reversed corners.
    "rects": b"\x1b[88;2;3;4;5$x\x1b[2;3;4;5$z\x1b[2;3;4;5${\x1b[1;1;5;5;1;10;10;1$v\x1b[5;5;1;1$z"
             b"\x1b[2147483647;2147483647;2147483647;2147483647;2147483647$x\x1b[1;2147483647;1;2147483647$z"
             b"\x1b[31;1;1;24;80$x\x1b[127;1;1;2;2$x\x1b[0;0;0;0$x\x1b[1\"q\x1b[1;1;3;3${\x1b[$x\x1b[$z\x1b[$v",
    # Strings: links with and without an id, with UTF-8 and with controls
    # inside, the clipboard written and asked, colours asked and reset,
    # titles in UTF-8 ended by BEL and by ST.
    "osc": b"\x1b]8;id=a1;http://example.com/\xc3\xa9\x1b\\link\x1b]8;;\x1b\\\x1b]8;;file:///tmp/x\x07f\x1b]8;;\x07"
           b"\x1b]8;id=\x05;http://\x7f/\x1b\\\x1b]8;;\x1b\\\x1b]52;c;aGVsbG8=\x1b\\\x1b]52;;d29ybGQ=\x07"
           b"\x1b]52;c;?\x1b\\\x1b]52;c;!!!\x1b\\\x1b]4;1;?\x1b\\\x1b]4;1;?;2;?\x07\x1b]4;300;?\x07\x1b]10;?\x07"
           b"\x1b]11;?\x1b\\\x1b]12;?\x07\x1b]10;?;?\x07\x1b]104\x07\x1b]110\x07\x1b]111\x07\x1b]112\x07"
           b"\x1b]4;1;rgb:ff/00/00\x07\x1b]0;t\xc3\xaftle\x07\x1b]2;\xe2\x94\x90\x1b\\\x1b]1;\xc2\x9b\x07"
           b"\x1bP$qm\x1b\\\x1b^pm\x1b\\\x1b_apc\x1b\\\x1bXsos\x1b\\",
    # Reports: attributes, status, position, modes, settings, version, and
    # the window reports xterm refuses.
    "reports": b"\x1b[c\x1b[0c\x1b[>c\x1b[>0c\x1b[=c\x1b[5n\x1b[6n\x1b[?6n\x1b[?15n\x1b[?25n\x1b[?26n\x1b[?53n"
               b"\x1b[?1$p\x1b[?7$p\x1b[?25$p\x1b[?1049$p\x1b[?2004$p\x1b[?9999$p\x1b[4$p\x1b[20$p\x1b[2147483647$p"
               b"\x1bP$qm\x1b\\\x1bP$qr\x1b\\\x1bP$qs\x1b\\\x1bP$q q\x1b\\\x1bP$q\"q\x1b\\\x1bP$q\"p\x1b\\"
               b"\x1bP$qxx\x1b\\\x1bP$q\x1b\\\x1b[>q\x1b[>0q\x1b[21t\x1b[20t\x1b[18t\x1b[14t\x1b[11t\x1b[19t"
               b"\x1b[1;31;4m\x1b[3;20r\x1bP$qm\x1b\\\x1bP$qr\x1b\\\x05\x1b[x\x1b[1x",
}

# Modes that keys, clicks, the wheel, the focus and pastes read.
MODES_256 = b"\x1b[?1h\x1b[?1000h\x1b[?1006h\x1b[?1004h\x1b[?2004h\x1b="


def seeds_256(write):
    for name, data in FAMILIES_256.items():
        write(f"xterm256-{name}", Steps().block(data, 16).build(config256()))
        write(f"xterm256-{name}-recording", Steps().block(data, 9).build(config256(False, clipboard=True, colours=1)))
        write(f"xterm256-{name}-base", Steps().block(data, 23).build(config256(False, extension=False)))
        write(f"xterm256-{name}-twin", Steps().op(TWIN).block(data, 11).build(config256(False, colours=2)))
        ops = block_lengths(len(data), [1, 7, 3, 40, 2, 13])
        write(f"xterm256-{name}-split", bytes(data) + bytes(reversed(ops)) + bytes(reversed(config256(False, split=True))))
        ops = block_lengths(len(data), [64, 1, 9, 33, 2])
        write(f"xterm256-{name}-derived", bytes(data) + bytes(reversed(ops)) + bytes(reversed(config256(mode=6))))

    # The modes, then every message they change, in both mouse encodings
    # and with the modifiers xterm encodes.
    for encoding, modes in (("sgr", MODES_256), ("x10", MODES_256.replace(b"\x1b[?1006h", b""))):
        steps = Steps().block(modes)
        steps.key(0x57).key(0x57, 4).key(0x03, 1).key(0x06, 4).key(0x21).key(0x1e).key(0x25, 0x40, b"x")
        steps.mouse(176, 80, 40).mouse(177, 80, 40).mouse(178, 2000, 900, 0).wheel(80, 40)
        steps.block(b"\x1b[?1003h").mouse(178, 88, 56, 0).mouse(176, 2000, 1100, 2, 4)
        steps.focus(True).focus(False).paste(b"pasted\ntext\x1b[201~end").op(TWIN).paste(b"").key(0x57)
        write(f"xterm256-messages-{encoding}", steps.build(config256()))
        write(f"xterm256-messages-{encoding}-recording", steps.build(config256(False)))

    # Today's programs, captured with TERM=xterm-256color in UTF-8.
    if os.path.isdir(COMPARE_CAPTURES):
        for fname in sorted(os.listdir(COMPARE_CAPTURES)):
            if not fname.endswith(".bin"):
                continue
            base = fname[:-4]
            data = open(os.path.join(COMPARE_CAPTURES, fname), "rb").read()
            write(f"xterm256-{base}", seed(data, blocks(data), config256()))
            ops = block_lengths(min(len(data), 1500), [1, 7, 3, 40, 2, 13])
            write(f"xterm256-{base}-split",
                  data[:1500] + bytes(reversed(ops)) + bytes(reversed(config256(False, split=True))))


def main():
    os.makedirs(OUT, exist_ok=True)
    written = []

    def write(name, content):
        path = os.path.join(OUT, name)
        with open(path, "wb") as f:
            f.write(content)
        written.append((name, len(content)))

    # Real sessions, each at three configurations; the first one also mixed
    # with keys, clicks, a resize and the reset comparison.
    for fname in sorted(os.listdir(CAPTURES)):
        if not fname.endswith(".bin"):
            continue
        base = fname[:-4]
        data = open(os.path.join(CAPTURES, fname), "rb").read()
        write(f"{base}-xterm-screen", seed(data, blocks(data), config(XTERM, True)))
        write(f"{base}-vt220-recording", seed(data, blocks(data, pattern=[5, 64, 17, 1, 64]),
                                              config(VT220, False)))
        write(f"{base}-vt100-screen-small", seed(data, blocks(data, 33), config(VT100, True, 2)))
        write(f"{base}-xterm-split", split_seed(data[:1500], XTERM))
        write(f"{base}-vt220-derived", derived_seed(data, VT220))
        half = len(data) // 2
        ops = blocks(data[:half]) + KEY_UP + MOUSE_DOWN + MOUSE_UP + RESIZE + TWIN + \
            blocks(data[half:], 48) + KEY_F5 + KEY_PGUP + HARD + SOFT
        write(f"{base}-xterm-mixed", seed(data, ops, config(XTERM, True)))

    for name, (level, data) in FAMILIES.items():
        write(f"family-{name}", seed(data, blocks(data, 16), config(level, True)))
        write(f"family-{name}-xterm-recording", seed(data, blocks(data, 9), config(XTERM, False)))
        write(f"family-{name}-twin", seed(data, TWIN + blocks(data, 11), config(level, False)))
        write(f"family-{name}-split", split_seed(data, level))
        write(f"family-{name}-derived", derived_seed(data, level, name != "extremes"))

    # Modes that keys and clicks read, then the keys and clicks.
    modes = b"\x1b[?1h\x1b[?1000h"
    ops = blocks(modes) + KEY_UP + KEY_F5 + KEY_SHIFT_F1 + KEY_PGUP + MOUSE_DOWN + MOUSE_UP + TWIN + KEY_UP
    write("keys-and-mouse", seed(modes, ops, config(VT220, True)))

    seeds_256(write)

    for name, size in written:
        print(f"{name}: {size} bytes")


if __name__ == "__main__":
    sys.exit(main())
