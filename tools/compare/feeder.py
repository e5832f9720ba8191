#!/usr/bin/env python3
"""Runs inside a terminal (xterm, or a tmux pane) and writes byte streams to
it raw, then asks the terminal to report.

xterm mode (--jobs): for each job, reset the terminal, write the stream, ask
for the cursor (DECRQPSR cursor information, then CPR) and for a print-out
of the whole screen (MC 0), and collect both in OUTDIR as NAME.print and
NAME.answers.  xterm pipes print-outs to its printerCommand, a `cat` into
the file PRINTED.  The printer is opened once, by a line sent in printer
controller mode before the first job, and stays open: xterm then neither
closes it after each print-out nor starts a new printer process, and no
child process ends while the jobs run (see engines.py for why that
matters).  Each print-out is one line per row, so the next print-out is
the next ROWS lines of that file.

tmux mode (--once): write one stream, wait until the terminal has taken all
of it, tell the caller through a file, then stay so the pane stays.
"""

import argparse
import os
import re
import select
import sys
import termios
import time
import tty

# DSR 5 ("are you there") and its answer, "OK", in 7- and 8-bit form: a
# marker that all output before it has been interpreted.
STATUS_QUERY = b"\x1b[5n"
STATUS_OK = re.compile(rb"(?:\x1b\[|\xc2?\x9b)0n")

# Opens the printer for the whole run (printer controller mode on, a line,
# off again).
OPEN_PRINTER = b"\x1b[5iprinter\n\x1b[4i"
# Before each stream: cancel whatever sequence was left open, leave printer
# controller and auto print modes, reset the terminal, empty the alternate screen (leaving
# mode 1047 clears it) and restore the palette.
RESET = b"\x18\x1b\\\x1b[4i\x1b[?4i\x1bc\x1b[?1047h\x1b[?1047l\x1b]104\x07"
# After each stream: cancel an unfinished sequence so the queries are seen,
# then cursor information report, cursor position, print screen, status.
QUERIES = b"\x18\x1b[1$w\x1b[6n\x1b[i" + STATUS_QUERY

TIMEOUT = 10.0


def write_all(fd, data):
    view = memoryview(data)
    while view:
        n = os.write(fd, view)
        view = view[n:]


def read_until_status(fd, count, deadline):
    """Reads the terminal's answers until `count` status reports came."""
    buf = b""
    while len(STATUS_OK.findall(buf)) < count:
        left = deadline - time.monotonic()
        if left <= 0:
            return buf, False
        r, _, _ = select.select([fd], [], [], min(left, 0.5))
        if r:
            chunk = os.read(fd, 65536)
            if not chunk:
                # Seen now and then while xterm starts its printer: the
                # terminal is still there, so read again.
                time.sleep(0.01)
                continue
            buf += chunk
    return buf, True


class Printed:
    """Reads print-outs from the growing file xterm's printer writes."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def next(self, rows, deadline):
        """The next `rows` lines."""
        while time.monotonic() < deadline:
            if os.path.exists(self.path):
                with open(self.path, "rb") as f:
                    f.seek(self.offset)
                    data = f.read()
                end = 0
                for _ in range(rows):
                    end = data.find(b"\n", end)
                    if end < 0:
                        break
                    end += 1
                else:
                    self.offset += end
                    return data[:end]
            time.sleep(0.002)
        return None


def run_jobs(args):
    fd_in = sys.stdin.fileno()
    fd_out = sys.stdout.fileno()
    tty.setraw(fd_in)
    rows, cols = os.get_terminal_size(fd_out).lines, os.get_terminal_size(fd_out).columns
    with open(os.path.join(args.outdir, "size"), "w") as f:
        f.write("%d %d\n" % (rows, cols))
    printed = Printed(args.printed)
    write_all(fd_out, OPEN_PRINTER)
    if printed.next(1, time.monotonic() + TIMEOUT) is None:
        open(os.path.join(args.outdir, "printer.error"), "w").write("the printer did not start\n")
        return
    for line in open(args.jobs, encoding="utf-8"):
        name, path = line.rstrip("\n").split("\t")
        data = open(path, "rb").read()
        deadline = time.monotonic() + TIMEOUT
        write_all(fd_out, RESET + STATUS_QUERY)
        _, ok = read_until_status(fd_in, 1, deadline)
        if not ok:
            open(os.path.join(args.outdir, name + ".error"), "w").write("no answer after reset\n")
            return
        termios.tcflush(fd_in, termios.TCIFLUSH)
        deadline = time.monotonic() + TIMEOUT + len(data) / 1e6
        write_all(fd_out, data)
        write_all(fd_out, QUERIES)
        started = time.monotonic()
        answers, ok = read_until_status(fd_in, 1 + data.count(STATUS_QUERY), deadline)
        open(os.path.join(args.outdir, name + ".answers"), "wb").write(answers)
        screen = printed.next(rows, deadline) if ok else None
        if screen is None:
            # A terminal that stopped answering stays stopped: end the run so
            # the caller starts a new one for the jobs left.
            open(os.path.join(args.outdir, name + ".error"), "w").write(
                ("no answer to the queries" if not ok else "no print-out") + " after %.1f s\n" % (time.monotonic() - started))
            return
        open(os.path.join(args.outdir, name + ".print"), "wb").write(screen)


def run_once(args):
    fd = sys.stdin.fileno()
    tty.setraw(fd)
    data = open(args.once, "rb").read()
    write_all(1, data)
    write_all(1, b"\x18" + STATUS_QUERY)
    _, ok = read_until_status(fd, 1 + data.count(STATUS_QUERY), time.monotonic() + TIMEOUT + len(data) / 1e6)
    with open(args.done + ".tmp", "w") as f:
        f.write("ok\n" if ok else "timeout\n")
    os.rename(args.done + ".tmp", args.done)
    while True:
        time.sleep(3600)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--jobs")
    p.add_argument("--printed")
    p.add_argument("--outdir")
    p.add_argument("--once")
    p.add_argument("--done")
    args = p.parse_args()
    if args.once:
        run_once(args)
    else:
        run_jobs(args)


if __name__ == "__main__":
    main()
