#!/usr/bin/env python3
"""Prints the benchmark table from one run of tav_bench.

    table.py BENCH.json MANIFEST [IPB.txt]

BENCH.json is Google Benchmark's JSON output (with repetitions, the best of
them is used, or the median when only aggregates were written; when the file
is missing only the instruction counts are shown); MANIFEST is the corpora's
list (name, size, class); IPB.txt holds
lines "engine corpus bytes instructions" from callgrind. The table gives MB/s
(10^6 bytes) per corpus and engine, the ratios of ours to libvterm's with the
goals they are held to, the allocations per MB, and instructions per byte.
"""

import json
import os
import sys

OURS = ("tav-null", "tav-screen-24x80", "tav-screen-50x132", "screen-only-24x80")
THEIRS = ("vterm-parser", "vterm-state", "vterm-screen-24x80", "vterm-screen-50x132", "memchr")
ENGINES = OURS + THEIRS
SHORT = {
    "tav-null": "null", "tav-screen-24x80": "scr24", "tav-screen-50x132": "scr50", "screen-only-24x80": "only24",
    "vterm-parser": "vt-pars", "vterm-state": "vt-state", "vterm-screen-24x80": "vt-scr24",
    "vterm-screen-50x132": "vt-scr50", "memchr": "memchr",
}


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
             ("vt-scr50/scr50", "vterm-screen-50x132", "tav-screen-50x132"))
    print("\nInstructions of libvterm's per instruction of ours")
    print("%-10s" % "corpus" + "".join(p[0].rjust(16) for p in pairs))
    for name, _, _ in corpora:
        line = "%-10s" % name
        for _, theirs, ours in pairs:
            a, b = ipb.get((name, theirs)), ipb.get((name, ours))
            line += fmt(a / b if a and b else None, 16, 2)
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

    print("\nHeap allocations per MB: a new engine's first pass / calls without a diagnostic line on an engine")
    print("that has seen the corpus once (the goal is 0) / diagnostic lines per MB")
    print("%-10s" % "corpus" + "".join(("%s alloc/quiet/diag" % SHORT[e]).rjust(26) for e in OURS))
    for name, _, _ in corpora:
        line = "%-10s" % name
        for e in OURS:
            b = results.get((name, e))
            if b is None:
                line += "-".rjust(26)
                continue
            line += ("%.1f / %.1f / %.1f" % (b.get("allocs_per_MB", 0), b.get("quiet_allocs_per_MB", 0),
                                             b.get("diag_per_MB", 0))).rjust(26)
        print(line)
    others = sorted({(c, e) for (c, e), b in results.items() if e in THEIRS and b.get("allocs_per_MB", 0) > 0})
    print("libvterm and memchr: %s" % (", ".join("%s/%s" % k for k in others) + " allocate" if others
                                       else "no allocations on any corpus"))

    print_ipb(corpora, ipb)

    sizes = sorted((k, v) for k, v in context.items() if k.startswith("sizeof") or "per cell" in k)
    if sizes:
        print("\nSizes")
        for k, v in sizes:
            print("  %-40s %s" % (k, v))


if __name__ == "__main__":
    main()
