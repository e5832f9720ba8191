#!/usr/bin/env bash
# The checks beyond the two test builds: the fuzz targets (bounded runs, seed
# and regression replays, ThreadSanitizer stress) and a smoke run of the
# benchmarks (they build, run every engine, and our screen matches
# libvterm's where both behave alike).
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz/ci.sh
bench/ci.sh
