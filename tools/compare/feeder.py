#!/usr/bin/env python3
"""Runs inside a terminal (xterm, or a tmux pane) and writes byte streams to
it raw, then asks the terminal to report.

xterm mode (--jobs): for each job, reset the terminal, write the stream, ask
for the cursor (DECRQPSR cursor information, then CPR) and for a print-out
of the screen (MC 0, which xterm pipes to its printerCommand, a sink that
leaves one file per print-out in PRINTDIR), and collect both in OUTDIR as
NAME.print and NAME.answers.

tmux mode (--once): write one stream, wait until the terminal has taken all
of it, tell the caller through a file, then stay so the pane stays.
"""

import argparse
import os
import re
import select
import shutil
import sys
import termios
import time
import tty

# DSR 5 ("are you there") and its answer, "OK", in 7- and 8-bit form: a
# marker that all output before it has been interpreted.
STATUS_QUERY = b"\x1b[5n"
STATUS_OK = re.compile(rb"(?:\x1b\[|\xc2?\x9b)0n")

# Before each stream: cancel whatever sequence was left open, leave printer
# controller mode, reset the terminal, empty the alternate screen (leaving
# mode 1047 clears it) and restore the palette.
RESET = b"\x18\x1b\\\x1b[4i\x1bc\x1b[?1047h\x1b[?1047l\x1b]104\x07"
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
                return buf, False
            buf += chunk
    return buf, True


def wait_print(printdir, deadline):
    while time.monotonic() < deadline:
        done = [f for f in os.listdir(printdir) if f.startswith("done.")]
        if done:
            return os.path.join(printdir, done[0])
        time.sleep(0.002)
    return None


def run_jobs(args):
    fd_in = sys.stdin.fileno()
    fd_out = sys.stdout.fileno()
    tty.setraw(fd_in)
    rows, cols = os.get_terminal_size(fd_out).lines, os.get_terminal_size(fd_out).columns
    with open(os.path.join(args.outdir, "size"), "w") as f:
        f.write("%d %d\n" % (rows, cols))
    for line in open(args.jobs, encoding="utf-8"):
        name, path = line.rstrip("\n").split("\t")
        data = open(path, "rb").read()
        for f in os.listdir(args.printdir):
            os.unlink(os.path.join(args.printdir, f))
        deadline = time.monotonic() + TIMEOUT
        write_all(fd_out, RESET + STATUS_QUERY)
        _, ok = read_until_status(fd_in, 1, deadline)
        if not ok:
            open(os.path.join(args.outdir, name + ".error"), "w").write("no answer after reset\n")
            continue
        termios.tcflush(fd_in, termios.TCIFLUSH)
        deadline = time.monotonic() + TIMEOUT + len(data) / 1e6
        write_all(fd_out, data)
        write_all(fd_out, QUERIES)
        answers, ok = read_until_status(fd_in, 1 + data.count(STATUS_QUERY), deadline)
        open(os.path.join(args.outdir, name + ".answers"), "wb").write(answers)
        printed = wait_print(args.printdir, deadline) if ok else None
        if printed is None:
            open(os.path.join(args.outdir, name + ".error"), "w").write(
                "no answer to the queries\n" if not ok else "no print-out\n")
            continue
        shutil.move(printed, os.path.join(args.outdir, name + ".print"))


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
    p.add_argument("--printdir")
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
