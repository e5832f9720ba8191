#!/usr/bin/env bash
# Builds the benchmarks in Release, makes the corpora when they are missing,
# runs every engine on every corpus in one run and prints the table: MB/s,
# the ratios to libvterm with their goals, allocations per MB, and
# instructions per byte counted by callgrind (which do not drift with the
# machine's load). Also leaves a callgrind profile of each engine and corpus
# for callgrind_annotate, and a summary of our engines' costliest functions.
#
#     bench/run.sh [--quick] [--no-ipb | --ipb-only] [--corpora a,b,...] [-- benchmark flags]
#
#   --quick        one short run per benchmark and 256 KiB per callgrind feed
#   --no-ipb       leave out the callgrind counts
#   --ipb-only     only the callgrind counts, which a busy machine leaves alone
#   --corpora L    only these corpora (names as in bench/corpora/MANIFEST)
#
# Environment: TAV_BENCH_BUILD (build folder, default build/bench),
# TAV_BENCH_CORPORA (corpora folder, default bench/corpora),
# TAV_BENCH_REPETITIONS (default 10), TAV_IPB_BYTES (default 1 MiB),
# TAV_BENCH_DISCARD=1 (run as a host that reads no diagnostics).
#
# The repetitions of all benchmarks are shuffled together and the table takes
# the best of each, so that a burst of load elsewhere on the machine lands on
# one repetition of one engine rather than on all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

quick=0
ipb=1
timing=1
only=
extra=()
while [ $# -gt 0 ]; do
    case $1 in
        --quick) quick=1 ;;
        --no-ipb) ipb=0 ;;
        --ipb-only) timing=0 ;;
        --corpora) only=$2; shift ;;
        --) shift; extra=("$@"); break ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

. tools/deps.sh
tav_need_packages cmake g++ pkg-config python3 libbenchmark-dev libvterm-dev libncurses-dev valgrind vim less

build=${TAV_BENCH_BUILD:-build/bench}
corpora=${TAV_BENCH_CORPORA:-$top/bench/corpora}
results=$build/results
mkdir -p "$results"

echo "== configure and build ($build, Release)" >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DTAV_BUILD_BENCH=ON \
    -DTAV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target tav_bench tav_bench_feed >/dev/null

if [ ! -f "$corpora/MANIFEST" ]; then
    echo "== making the corpora in $corpora" >&2
    python3 bench/make_corpora.py "$corpora"
fi
export TAV_BENCH_CORPORA=$corpora
export TAV_BENCH_ONLY=$only

repetitions=${TAV_BENCH_REPETITIONS:-10}
ipb_bytes=${TAV_IPB_BYTES:-1048576}
flags=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
    --benchmark_min_time=0.2)
if [ $quick -eq 1 ]; then
    flags=(--benchmark_min_time=0.1)
    ipb_bytes=262144
fi

rm -f "$results/bench.json"
if [ $timing -eq 1 ]; then
    echo "== benchmarks" >&2
    "$build/bench/tav_bench" "${flags[@]}" --benchmark_out="$results/bench.json" \
        --benchmark_out_format=json "${extra[@]}" >"$results/bench.txt"
fi

: >"$results/ipb.txt"
if [ $ipb -eq 1 ]; then
    echo "== callgrind, $ipb_bytes bytes of each corpus per engine" >&2
    engines=$("$build/bench/tav_bench_feed" 2>&1 | sed -n 's/^engines: //p' || true)
    names=$(awk '{print $1}' "$corpora/MANIFEST")
    if [ -n "$only" ]; then
        names=$(tr ',' '\n' <<<"$only")
    fi
    jobs=()
    for corpus in $names; do
        for engine in $engines; do
            jobs+=("$engine $corpus")
        done
    done
    printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 bash -c '
        out='"$results"'/callgrind.$0.$1.out
        count=$(valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=tavbench::FeedCorpus*" \
            --callgrind-out-file="$out" '"$build"'/bench/tav_bench_feed "$0" "$1" '"$ipb_bytes"' 2>&1 \
            | sed -n "s/.*Collected : //p")
        # An engine of text alone refuses the other corpora and counts nothing.
        if [ -z "$count" ] || [ "$count" = 0 ]; then rm -f "$out"; exit 0; fi
        size=$(wc -c <'"$corpora"'/"$1".vt)
        [ "$size" -gt '"$ipb_bytes"' ] && size='"$ipb_bytes"'
        echo "$0 $1 $size $count"' >>"$results/ipb.txt"
fi

python3 bench/table.py "$results/bench.json" "$corpora/MANIFEST" "$results/ipb.txt" | tee "$results/table.txt"
echo >&2
if [ $ipb -eq 1 ]; then
    python3 bench/hotspots.py "$results" 8 >"$results/hotspots.txt"
    echo "where our engines spend their instructions: $results/hotspots.txt" >&2
fi
echo "results in $results (callgrind_annotate $results/callgrind.ENGINE.CORPUS.out)" >&2
