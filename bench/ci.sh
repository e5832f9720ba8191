#!/usr/bin/env bash
# A bounded smoke run of the benchmarks for CI: builds them, makes small
# corpora (512 KiB each) in the build folder, runs every engine on every
# corpus briefly and prints the table, and compares our screen with
# libvterm's on the corpora where both behave alike. It fails when something
# does not build or run, or when those screens differ; speed is read from the
# table, never asserted.
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/deps.sh
tav_need_packages cmake g++ pkg-config python3 libbenchmark-dev libvterm-dev libncurses-dev vim less

build=${TAV_BENCH_BUILD:-build/bench-ci}
corpora=$build/corpora
# RelWithDebInfo (-O2): at -O3 g++ 12 gives a false -Wrestrict warning in
# std::string code, which -Werror would turn into a failure.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_BUILD_BENCH=ON -DTAV_BUILD_TESTS=OFF -DTAV_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tav_bench tav_bench_feed tav_screen_compare
[ -f "$corpora/MANIFEST" ] || python3 bench/make_corpora.py --size 524288 "$corpora"
TAV_BENCH_CORPORA=$corpora "$build/bench/tav_bench" --benchmark_min_time=0.01 \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json >/dev/null
python3 bench/table.py "$build/bench.json" "$corpora/MANIFEST"
# The single-feed driver runs too.
TAV_BENCH_CORPORA=$corpora "$build/bench/tav_bench_feed" tav-screen-24x80 app-xterm >/dev/null
# Where both emulators behave alike, our screen must look like libvterm's
# after every block, at both sizes.
for corpus in ascii sgr app-vt100; do
    "$build/bench/tav_screen_compare" "$corpora/$corpus.vt" | tail -n 1
    "$build/bench/tav_screen_compare" "$corpora/$corpus.vt" 50 132 | tail -n 1
done
echo "== bench smoke run passed"
