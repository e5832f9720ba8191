#!/usr/bin/env python3
"""Prints the final screen one engine shows for a byte stream, in the normal
form (see normal.py).

usage: dump.py ENGINE [--attrs] ROWS COLS FILE
ENGINE is xterm, vterm, tmux or ours.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import engines  # noqa: E402
import normal  # noqa: E402


def main():
    p = argparse.ArgumentParser(description="print one engine's final screen for a byte stream")
    p.add_argument("engine", choices=engines.ENGINES)
    p.add_argument("--attrs", action="store_true", help="add the attribute runs")
    p.add_argument("rows", type=int)
    p.add_argument("cols", type=int)
    p.add_argument("file")
    a = p.parse_args()
    with tempfile.TemporaryDirectory() as work:
        res = engines.run_engine(a.engine, [engines.Job("stream", a.rows, a.cols, a.file)], work)["stream"]
    if res.error:
        print("%s: %s" % (a.engine, res.error), file=sys.stderr)
        return 1
    sys.stdout.write(res.screen if a.attrs else normal.text_part(res.screen))
    return 0


if __name__ == "__main__":
    sys.exit(main())
