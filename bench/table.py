#!/usr/bin/env python3
"""Prints the benchmark table from one run of tav_bench.

    table.py BENCH.json MANIFEST [IPB.txt]

BENCH.json is Google Benchmark's JSON output (with repetitions, the best of
them is used, or the median when only aggregates were written; when the file
is missing only the instruction counts are shown); MANIFEST is the corpora's
list (name, size, class); IPB.txt holds
lines "engine corpus bytes instructions" from callgrind. The table gives MB/s
(10^6 bytes) per corpus and engine, the ratios of ours to libvterm's with the
goals they are held to (the first image's xterm level and the second image's
xterm-256color type apart), the allocations per MB, and instructions per byte.
"""

import json
import os
import sys

OURS = ("tav-null", "tav-screen-24x80", "tav-screen-50x132", "screen-only-24x80", "xterm-null",
        "xterm-screen-24x80", "xterm-screen-50x132")
THEIRS = ("vterm-parser", "vterm-state", "vterm-screen-24x80", "vterm-screen-50x132", "memchr")
ENGINES = OURS + THEIRS
SHORT = {
    "tav-null": "null", "tav-screen-24x80": "scr24", "tav-screen-50x132": "scr50", "screen-only-24x80": "only24",
    "xterm-null": "xt-null", "xterm-screen-24x80": "xt-scr24", "xterm-screen-50x132": "xt-scr50",
    "vterm-parser": "vt-pars", "vterm-state": "vt-state", "vterm-screen-24x80": "vt-scr24",
    "vterm-screen-50x132": "vt-scr50", "memchr": "memchr",
}


# The goals of the xterm-256color type, one column each: (label, ours,
# theirs, goal). theirs None: the column is our MB/s; goal(corpus, class)
# gives the least the column should be on that corpus, None where the
# corpus has none. Over the null terminal with the extension in use: the
# UTF-8 text at least 1.5 times libvterm's parser, every escape-heavy
# corpus at least as fast as the parser and 10 times its state layer. Over
# TavScreen with the extension, the whole job: at 24x80 1,000 MB/s on ascii
# and 300 on every other corpus, and at both sizes 10 times libvterm's
# screen layer on every corpus.
XTERM_TARGETS = (
    ("xt-null/vt-pars", "xterm-null", "vterm-parser",
     lambda name, kind: 1.5 if name.startswith("utf8") else 1.0 if kind == "escape" else None),
    ("xt-null/vt-state", "xterm-null", "vterm-state", lambda name, kind: 10.0 if kind == "escape" else None),
    ("xt-scr24 MB/s", "xterm-screen-24x80", None, lambda name, kind: 1000.0 if name == "ascii" else 300.0),
    ("xt-scr50 MB/s", "xterm-screen-50x132", None, lambda name, kind: None),
    ("xt-scr24/vt-scr24", "xterm-screen-24x80", "vterm-screen-24x80", lambda name, kind: 10.0),
    ("xt-scr50/vt-scr50", "xterm-screen-50x132", "vterm-screen-50x132", lambda name, kind: 10.0),
    # The new type against the first image's xterm level on the same bytes.
    ("xt-null/null", "xterm-null", "tav-null", lambda name, kind: None),
)


def xterm_goal_table(corpora, results, context):
    """The xterm-256color type's goals: each column's value per corpus with
    its goal and "ok" or "MISS", then one line per target with the corpora
    that miss it. Returns the number of misses."""
    print("\nThe xterm-256color type (xterm-screen %s): value [goal] ok or MISS" %
          context.get("xterm-screen engines", "?"))
    print("%-10s" % "corpus" + "".join(t[0].rjust(18) for t in XTERM_TARGETS))
    missed = {t[0]: [] for t in XTERM_TARGETS}
    held = {t[0]: 0 for t in XTERM_TARGETS}
    for name, _, kind in corpora:
        line = "%-10s" % name
        for label, ours, theirs, goal_of in XTERM_TARGETS:
            a = mbps(results, name, ours)
            b = mbps(results, name, theirs) if theirs else 1.0
            if a is None or b is None:
                line += "-".rjust(18)
                continue
            value = a / b
            digits = 0 if theirs is None else 2
            goal = goal_of(name, kind)
            if goal is None:
                line += ("%.*f         " % (digits, value)).rjust(18)
                continue
            # A ratio of 0.98 for "as fast" is within the noise of a run.
            miss = value < goal * (0.97 if goal == 1.0 and theirs else 1.0)
            if miss:
                missed[label].append("%s %.*f" % (name, digits, value))
            else:
                held[label] += 1
            line += ("%.*f [%g] %s" % (digits, value, goal, "MISS" if miss else "ok  ")).rjust(18)
        print(line)
    print("Targets: corpora that keep each goal, and those that miss it")
    for label, _, _, _ in XTERM_TARGETS:
        total = held[label] + len(missed[label])
        if total == 0:
            continue
        print("  %-18s %s %d of %d%s" % (label, "ok  " if not missed[label] else "MISS", held[label], total,
                                       "; missed: " + ", ".join(missed[label]) if missed[label] else ""))
    misses = sum(len(m) for m in missed.values())
    print("xterm-256color goals missed: %d" % misses)
    return misses


def load_results(path):
    """The fastest repetition of each benchmark, or its median when the file
    holds only aggregates, or the single run."""
    with open(path) as f:
        data = json.load(f)
    runs = [b for b in data["benchmarks"] if b.get("run_type") != "aggregate"]
    how = "best of %d repetitions"
    if not runs:
        runs = [b for b in data["benchmarks"] if b.get("aggregate_name") == "median"]
        how = "median of the repetitions"
    results = {}
    counts = {}
    for b in runs:
        name = b.get("run_name", b["name"])
        corpus, _, engine = name.partition("/")
        key = (corpus, engine)
        counts[key] = counts.get(key, 0) + 1
        if key not in results or b["bytes_per_second"] > results[key]["bytes_per_second"]:
            results[key] = b
    repetitions = max(counts.values()) if counts else 0
    if "%d" in how:
        how = how % repetitions if repetitions > 1 else "one run each"
    return data.get("context", {}), results, how


def load_manifest(path):
    corpora = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                corpora.append((parts[0], int(parts[1]), parts[2]))
    return corpora


def load_ipb(path):
    ipb = {}
    if path is None:
        return ipb
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4:
                engine, corpus, size, instructions = parts
                ipb[(corpus, engine)] = int(instructions) / int(size)
    return ipb


def print_ipb(corpora, ipb):
    if not ipb:
        return
    print("\nInstructions per byte (callgrind)")
    print("%-10s" % "corpus" + "".join(SHORT[e].rjust(9) for e in ENGINES))
    for name, _, _ in corpora:
        print("%-10s" % name + "".join(fmt(ipb.get((name, e)), 9, 1) for e in ENGINES))
    # Instructions are no measure of time, but their ratios do not move
    # with the machine's load.
    pairs = (("vt-pars/null", "vterm-parser", "tav-null"), ("vt-state/null", "vterm-state", "tav-null"),
             ("vt-scr24/scr24", "vterm-screen-24x80", "tav-screen-24x80"),
             ("vt-scr50/scr50", "vterm-screen-50x132", "tav-screen-50x132"),
             ("vt-pars/xt-null", "vterm-parser", "xterm-null"), ("vt-state/xt-null", "vterm-state", "xterm-null"),
             ("vt-scr24/xt-scr24", "vterm-screen-24x80", "xterm-screen-24x80"))
    print("\nInstructions of libvterm's per instruction of ours")
    print("%-10s" % "corpus" + "".join(p[0].rjust(18) for p in pairs))
    for name, _, _ in corpora:
        line = "%-10s" % name
        for _, theirs, ours in pairs:
            a, b = ipb.get((name, theirs)), ipb.get((name, ours))
            line += fmt(a / b if a and b else None, 18, 2)
        print(line)


def mbps(results, corpus, engine):
    b = results.get((corpus, engine))
    return b["bytes_per_second"] / 1e6 if b else None


def fmt(value, width=9, digits=0):
    if value is None:
        return "-".rjust(width)
    return ("%.*f" % (digits, value)).rjust(width)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ipb = load_ipb(sys.argv[3] if len(sys.argv) > 3 else None)
    if not os.path.exists(sys.argv[1]):
        corpora = [c for c in load_manifest(sys.argv[2]) if any((c[0], e) in ipb for e in ENGINES)]
        print_ipb(corpora, ipb)
        return
    context, results, how = load_results(sys.argv[1])
    corpora = [c for c in load_manifest(sys.argv[2]) if any((c[0], e) in results for e in ENGINES)]

    load = context.get("load_avg", [])
    print("Machine: %s cores, %s MHz, load %s; %s; diagnostics %s" % (
        context.get("num_cpus", "?"), context.get("mhz_per_cpu", "?"),
        " ".join("%.1f" % x for x in load) if load else "?", how, context.get("diagnostics", "counted")))
    print("\nMB/s, 4096-byte blocks")
    print("%-10s %-6s" % ("corpus", "class") + "".join(SHORT[e].rjust(9) for e in ENGINES))
    for name, _, kind in corpora:
        print("%-10s %-6s" % (name, kind) + "".join(fmt(mbps(results, name, e)) for e in ENGINES))

    # Each ratio with the least it should be: (label, ours, theirs, goal for
    # plain ascii, goal for the others).
    ratios = (
        ("null/vt-pars", "tav-null", "vterm-parser", 3.0, 1.0),
        ("null/vt-state", "tav-null", "vterm-state", 8.0, 8.0),
        ("scr24/vt-scr24", "tav-screen-24x80", "vterm-screen-24x80", 10.0, 10.0),
        ("scr50/vt-scr50", "tav-screen-50x132", "vterm-screen-50x132", 10.0, 10.0),
        ("scr50/scr24", "tav-screen-50x132", "tav-screen-24x80", 1.0, 1.0),
    )
    print("\nRatios (goal in brackets; * marks a miss)")
    print("%-10s" % "corpus" + "".join(r[0].rjust(17) for r in ratios) + "   scr24 MB/s")
    misses = 0
    for name, _, kind in corpora:
        line = "%-10s" % name
        for label, ours, theirs, plain_goal, other_goal in ratios:
            goal = plain_goal if name == "ascii" else other_goal
            a, b = mbps(results, name, ours), mbps(results, name, theirs)
            if a is None or b is None:
                line += "-".rjust(17)
                continue
            ratio = a / b
            # A ratio of 0.98 for "no slower" is within the noise of a run.
            miss = ratio < goal * (0.97 if goal == 1.0 else 1.0)
            misses += miss
            line += ("%.2f [%g]%s" % (ratio, goal, "*" if miss else " ")).rjust(17)
        screen = mbps(results, name, "tav-screen-24x80")
        goal = 600 if name == "ascii" else 250
        if screen is not None:
            miss = screen < goal
            misses += miss
            line += ("%.0f [%d]%s" % (screen, goal, "*" if miss else " ")).rjust(14)
        print(line)
    print("goals missed: %d" % misses)

    # The second image's type, in a table of its own.
    if any((c[0], "xterm-null") in results for c in corpora):
        xterm_goal_table(corpora, results, context)

    print("\nHeap allocations per MB: a new engine's first pass / calls without a diagnostic line on an engine")
    print("that has seen the corpus once (the goal is 0) / diagnostic lines per MB")
    print("%-10s" % "corpus" + "".join(("%s alloc/quiet/diag" % SHORT[e]).rjust(27) for e in OURS))
    for name, _, _ in corpora:
        line = "%-10s" % name
        for e in OURS:
            b = results.get((name, e))
            if b is None:
                line += "-".rjust(27)
                continue
            line += ("%.1f / %.1f / %.1f" % (b.get("allocs_per_MB", 0), b.get("quiet_allocs_per_MB", 0),
                                             b.get("diag_per_MB", 0))).rjust(27)
        print(line)
    others = sorted({(c, e) for (c, e), b in results.items() if e in THEIRS and b.get("allocs_per_MB", 0) > 0})
    print("libvterm and memchr: %s" % (", ".join("%s/%s" % k for k in others) + " allocate" if others
                                       else "no allocations on any corpus"))

    print_ipb(corpora, ipb)

    sizes = sorted((k, v) for k, v in context.items()
                   if k.startswith("sizeof") or "per cell" in k or "history" in k or k == "xterm-screen engines")
    if sizes:
        print("\nSizes")
        for k, v in sizes:
            print("  %-58s %s" % (k, v))


if __name__ == "__main__":
    main()
