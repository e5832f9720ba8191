#!/usr/bin/env python3
"""Where our engines spend their instructions, from run.sh's callgrind profiles.

    hotspots.py RESULTS_DIR [COUNT] [ENGINE_PREFIX[,PREFIX...]]

For each profile RESULTS_DIR/callgrind.ENGINE.CORPUS.out of an engine whose
name starts with one of the prefixes (default "tav-,xterm-": ours), prints the COUNT functions
(default 8) with the most instructions of their own, as instructions per
byte fed and as a share of the whole. RESULTS_DIR/ipb.txt gives the bytes.
"""

import os
import re
import subprocess
import sys

LINE = re.compile(r"^\s*([\d,]+)\s+\(\s*([\d.]+)%\)\s+(.*?)(?:\s+\[[^\]]*\])?$")


def split_location(location):
    # "path/file.cpp:Class::method(args)" -> ("file.cpp", "Class::method")
    colon = location.find(":")
    path, function = (location[:colon], location[colon + 1:]) if colon > 0 else ("", location)
    depth = 0
    for i, c in enumerate(function):
        if c == "(" and depth == 0 and i > 0 and not function.startswith("operator()"):
            function = function[:i]
            break
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
    return os.path.basename(path), function


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    results = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    prefixes = tuple((sys.argv[3] if len(sys.argv) > 3 else "tav-,xterm-").split(","))
    sizes = {}
    with open(os.path.join(results, "ipb.txt")) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 4:
                sizes[(parts[0], parts[1])] = int(parts[2])
    for (engine, corpus), size in sorted(sizes.items(), key=lambda k: (k[0][1], k[0][0])):
        if not engine.startswith(prefixes):
            continue
        profile = os.path.join(results, "callgrind.%s.%s.out" % (engine, corpus))
        if not os.path.exists(profile):
            continue
        text = subprocess.run(["callgrind_annotate", profile], capture_output=True, text=True).stdout
        body = text.split("file:function", 1)[-1].splitlines()
        entries = []
        for line in body:
            m = LINE.match(line)
            if m:
                entries.append((int(m.group(1).replace(",", "")), float(m.group(2)), m.group(3)))
            elif entries and line.startswith("---"):
                break
        total = sum(e[0] for e in entries)
        print("== %s on %s: %.1f instructions per byte" % (engine, corpus, total / size if size else 0))
        for instructions, share, location in entries[:count]:
            source, function = split_location(location)
            print("  %6.1f /B %5.1f%%  %s  (%s)" % (instructions / size, share, function, source))


if __name__ == "__main__":
    main()
