#!/usr/bin/env bash
# A bounded smoke run of the benchmarks for CI: builds them, makes small
# corpora (512 KiB each) in the build folder, runs every engine on every
# corpus briefly and prints the table, and compares our screen with
# libvterm's on the corpora where both behave alike. It fails when something
# does not build or run, or when those screens differ; speed is read from the
# table, never asserted. What the build and the runs print goes to logs in
# the build folder, shown when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/deps.sh
tav_need_packages cmake g++ pkg-config python3 libbenchmark-dev libvterm-dev libncurses-dev vim less

build=${TAV_BENCH_BUILD:-build/bench-ci}
corpora=$build/corpora
mkdir -p "$build"

# Runs a command with its output in a log, shown if it fails.
logged() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        echo "-- $log:"
        tail -n 80 "$log"
        echo "FAIL: bench: $*"
        return 1
    fi
}

echo "== bench: build ($build)"
# Optimised as bench/run.sh builds it.
logged "$build.configure.log" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAV_BUILD_BENCH=ON \
    -DTAV_BUILD_TESTS=OFF -DTAV_WERROR=ON
logged "$build.build.log" cmake --build "$build" -j"$(nproc)" --target tav_bench tav_bench_feed tav_screen_compare
if [ ! -f "$corpora/MANIFEST" ]; then
    logged "$build.corpora.log" python3 bench/make_corpora.py --size 524288 "$corpora"
fi
echo "== bench: every engine on every corpus, briefly"
TAV_BENCH_CORPORA=$corpora logged "$build.run.log" "$build/bench/tav_bench" --benchmark_min_time=0.01 \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json
python3 bench/table.py "$build/bench.json" "$corpora/MANIFEST"
# The single-feed driver runs too.
TAV_BENCH_CORPORA=$corpora logged "$build.feed.log" "$build/bench/tav_bench_feed" tav-screen-24x80 app-xterm
TAV_BENCH_CORPORA=$corpora logged "$build.feed-xterm.log" "$build/bench/tav_bench_feed" xterm-null app-256
# Where both emulators behave alike, our screen must look like libvterm's
# after every block, at both sizes.
echo "== bench: our screens against libvterm's"
for corpus in ascii sgr app-vt100; do
    "$build/bench/tav_screen_compare" "$corpora/$corpus.vt" | tail -n 1
    "$build/bench/tav_screen_compare" "$corpora/$corpus.vt" 50 132 | tail -n 1
done
echo "== bench smoke run passed"
