#!/usr/bin/env python3
"""Feeds every case to every engine, keeps each final screen, and reports
which engines show what xterm shows.  run.sh installs what this needs and
calls it; see README.md."""

import argparse
import difflib
import os
import re
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases as caselib  # noqa: E402
import engines  # noqa: E402
import normal  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = "xterm"
# Pairs reported besides each engine against xterm.
EXTRA_PAIRS = [("ours", "vterm"), ("ours", "tmux"), ("vterm", "tmux")]


def parse_args():
    p = argparse.ArgumentParser(description="differential check of terminal screens against real xterm")
    p.add_argument("--engines", default="xterm,vterm,tmux,ours",
                   help="comma-separated, from xterm, vterm, tmux, ours (default all)")
    p.add_argument("--cases", default=os.path.join(HERE, "cases.txt"),
                   help="case file (default cases.txt); 'none' for no synthetic cases")
    p.add_argument("--captures", action="store_true", help="also replay the recorded programs in captures/")
    p.add_argument("--attrs", action="store_true", help="compare attributes too, not only text and cursor")
    p.add_argument("--only", metavar="REGEX", help="only cases whose name matches (re.search)")
    p.add_argument("--out", default=os.path.join(HERE, "out"), help="output folder (default tools/compare/out)")
    p.add_argument("--tavterm", help="tavterm command for 'ours' (default $COMPARE_TAVTERM, else ./tavterm)")
    p.add_argument("--type", help="emulation type for 'ours' (default $COMPARE_TYPE, else XTERM-256COLOR)")
    p.add_argument("--quiet", action="store_true", help="print only disagreeing cases and the summary")
    return p.parse_args()


def pct(n, d):
    return "%5.1f%%" % (100.0 * n / d) if d else "   - "


def main():
    a = parse_args()
    if a.tavterm:
        os.environ["COMPARE_TAVTERM"] = os.path.abspath(a.tavterm)
    if a.type:
        os.environ["COMPARE_TYPE"] = a.type
    names = [e.strip() for e in a.engines.split(",") if e.strip()]
    for e in names:
        if e not in engines.ENGINES:
            sys.exit("unknown engine %s (choose from %s)" % (e, ", ".join(engines.ENGINES)))

    todo = [] if a.cases == "none" else caselib.load(a.cases)
    if a.captures:
        todo += caselib.load_captures(os.path.join(HERE, "captures"))
    if a.only:
        todo = [c for c in todo if re.search(a.only, c.name)]
    if not todo:
        sys.exit("no cases")

    out = a.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    streams = os.path.join(out, "streams")
    os.makedirs(streams)
    jobs = []
    for c in todo:
        path = os.path.join(streams, c.name + ".bin")
        with open(path, "wb") as f:
            f.write(c.data)
        jobs.append(engines.Job(c.name, c.rows, c.cols, path))

    # The engines run at the same time, each with its own workers.
    results = {}
    timings = {}

    def run(e):
        t = time.monotonic()
        try:
            results[e] = engines.run_engine(e, jobs, os.path.join(out, "work"))
        except Exception as ex:  # an engine that cannot run at all
            results[e] = {j.name: engines.Result(error="%s: %s" % (type(ex).__name__, ex)) for j in jobs}
        timings[e] = time.monotonic() - t

    threads = [threading.Thread(target=run, args=(e,)) for e in names]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    def form(res):
        if res is None or res.error:
            return None
        return res.screen if a.attrs else normal.text_part(res.screen)

    for e in names:
        d = os.path.join(out, "screens", e)
        os.makedirs(d)
        for c in todo:
            r = results[e][c.name]
            with open(os.path.join(d, c.name + ".txt"), "w", encoding="utf-8") as f:
                f.write(("ERROR: %s\n" % r.error) if r.error else normal.text_part(r.screen))
            if not r.error:
                with open(os.path.join(d, c.name + ".attrs"), "w", encoding="utf-8") as f:
                    f.write(r.screen)

    pairs = [(e, REFERENCE) for e in names if e != REFERENCE and REFERENCE in names]
    pairs += [p for p in EXTRA_PAIRS if p[0] in names and p[1] in names]
    agree = {p: 0 for p in pairs}
    usable = {p: 0 for p in pairs}
    family = {}  # (pair, family) -> [agree, total]
    lines = []
    width = max(len(c.name) for c in todo)
    for c in todo:
        screens = {e: form(results[e][c.name]) for e in names}
        for p in pairs:
            x, y = screens[p[0]], screens[p[1]]
            fam = family.setdefault((p, c.family), [0, 0])
            fam[1] += 1
            if y is not None:
                usable[p] += 1
            if x is not None and x == y:
                agree[p] += 1
                fam[0] += 1
                continue
            d = os.path.join(out, "diffs", "%s-vs-%s" % p)
            os.makedirs(d, exist_ok=True)
            left = (x or "ERROR: %s\n" % results[p[0]][c.name].error).splitlines(True)
            right = (y or "ERROR: %s\n" % results[p[1]][c.name].error).splitlines(True)
            with open(os.path.join(d, c.name + ".diff"), "w", encoding="utf-8") as f:
                f.write("# %s (%dx%d), stream %s\n" % (c.name, c.rows, c.cols, os.path.join(streams, c.name + ".bin")))
                f.writelines(difflib.unified_diff(right, left, p[1], p[0]))
        if REFERENCE in screens:
            ref = screens[REFERENCE]
            same = [e for e in names if e != REFERENCE and ref is not None and screens[e] == ref]
            differ = [e for e in names if e != REFERENCE and e not in same]
            errs = [e for e in names if results[e][c.name].error]
            tag = "ok  " if not differ else "DIFF"
            if ref is None:
                tag = "XERR"
            line = "%s %-*s  same as xterm: %-16s differs: %s" % (
                tag, width, c.name, " ".join(same) or "-", " ".join(differ) or "-")
            if errs:
                line += "   errors: " + ", ".join("%s (%s)" % (e, results[e][c.name].error) for e in errs)
            lines.append(line)
            if not a.quiet or differ:
                print(line)

    summary = ["", "%d cases (%s), compared: %s" % (len(todo), "text, cursor and attributes" if a.attrs
                                                 else "text and cursor", ", ".join(names)),
               "", "%-16s %9s %7s" % ("pair", "agree", "")]
    for p in pairs:
        summary.append("%-16s %4d/%-4d %s" % ("%s vs %s" % p, agree[p], len(todo), pct(agree[p], len(todo))))
    errors = {e: sum(1 for c in todo if results[e][c.name].error) for e in names}
    summary.append("")
    summary.append("errors (no screen): " + ", ".join("%s %d" % (e, n) for e, n in errors.items()))
    for e in names:
        first = next((results[e][c.name].error for c in todo if results[e][c.name].error), None)
        if first:
            summary.append("  %s, first: %s" % (e, first.strip().splitlines()[0][:200]))
    summary.append("time: " + ", ".join("%s %.1fs" % (e, timings[e]) for e in names))
    fams = sorted({c.family for c in todo})
    ref_pairs = [p for p in pairs if p[1] == REFERENCE]
    if ref_pairs and len(fams) > 1:
        summary += ["", "by family, cases equal to xterm:",
                    "%-10s %5s " % ("family", "cases") + " ".join("%10s" % p[0] for p in ref_pairs)]
        for fam in fams:
            total = family[(ref_pairs[0], fam)][1]
            summary.append("%-10s %5d " % (fam, total) + " ".join(
                "%10s" % ("%d %s" % (family[(p, fam)][0], pct(family[(p, fam)][0], total).strip())) for p in ref_pairs))
    summary.append("")
    summary.append("screens: %s/screens/ENGINE/NAME.txt (.attrs), diffs: %s/diffs/A-vs-B/NAME.diff" % (out, out))
    print("\n".join(summary))
    with open(os.path.join(out, "summary.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines + summary) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
