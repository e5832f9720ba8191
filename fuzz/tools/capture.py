#!/usr/bin/env python3
"""Records what a program writes to its terminal.

Runs a command in a pseudo-terminal of a given size with TERM=xterm, types
the given keys into it (each step waits for the program to settle first) and
writes every byte the program sent to the output file. This is how the seed
corpora get real sessions: a shell, full-screen editors, a pager and a colour
listing, exactly as a remote computer would send them.

    capture.py OUT ROWS COLS 'KEYS;KEYS;...' -- command args...

KEYS use \\e, \\r, \\n, \\t and \\xNN escapes; steps are separated by ';;'.
"""
import os
import pty
import select
import signal
import struct
import sys
import time
import fcntl
import termios


def unescape(text):
    text = text.replace("\\e", "\\x1b")
    return text.encode("latin-1").decode("unicode_escape").encode("latin-1")


def drain(fd, out, settle, limit=10.0):
    """Reads until the program has been quiet for `settle` seconds."""
    start = time.time()
    last = time.time()
    while time.time() - start < limit:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return False
            if not chunk:
                return False
            out.extend(chunk)
            last = time.time()
        elif time.time() - last >= settle:
            return True
    return True


def main():
    if "--" not in sys.argv:
        sys.exit(__doc__)
    split = sys.argv.index("--")
    out_path, rows, cols, keys = sys.argv[1:split]
    command = sys.argv[split + 1:]
    steps = [unescape(s) for s in keys.split(";;")] if keys else []

    pid, fd = pty.fork()
    if pid == 0:
        env = dict(os.environ)
        env.update({"TERM": "xterm", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                    "LINES": rows, "COLUMNS": cols, "PS1": "\\u@tav:\\w\\$ ",
                    "HOME": "/tmp"})
        os.execvpe(command[0], command, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", int(rows), int(cols), 0, 0))
    out = bytearray()
    alive = drain(fd, out, 0.5)
    for step in steps:
        if not alive:
            break
        os.write(fd, step)
        alive = drain(fd, out, 0.4)
    if alive:
        drain(fd, out, 0.5, limit=2.0)
    try:
        os.kill(pid, signal.SIGHUP)
    except ProcessLookupError:
        pass
    try:
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass
    with open(out_path, "wb") as f:
        f.write(out)
    print(f"{out_path}: {len(out)} bytes")


if __name__ == "__main__":
    main()
