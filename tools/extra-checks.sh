#!/usr/bin/env bash
# The checks beyond the two test builds: the fuzz targets (bounded runs, seed
# and regression replays, ThreadSanitizer stress) and a smoke run of the
# benchmarks (they build, run every engine, and our screen matches
# libvterm's where both behave alike).
# Both run even when the first fails, so that one failure hides nothing.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
fuzz/ci.sh || status=1
bench/ci.sh || status=1
exit $status
