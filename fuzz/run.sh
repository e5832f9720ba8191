#!/usr/bin/env bash
# A longer fuzzing run of one target, from the committed seeds.
#
#     fuzz/run.sh TARGET SECONDS [libFuzzer options...]
#
# TARGET is receive, string or message (or ReceiveFuzzer, StringFuzzer,
# MessageFuzzer). New inputs gather in build/fuzz-work/<target>/, which is
# kept between runs; a failing input is written to build/fuzz-artifacts/<target>/
# (add it to fuzz/regressions/<target>/ to make it a test). With JOBS=n the
# run uses n processes.
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/common.sh
if [ $# -lt 2 ]; then
    sed -n '2,10p' "$0"
    exit 2
fi
target=$(fuzz_target_name "$1") || { echo "unknown target $1 (receive, string, message)" >&2; exit 2; }
seconds=$2
shift 2
name=$(fuzz_corpus_name "$target")
fuzz_need_tools >/dev/null
dir=$(fuzz_build fuzz)
work=$fuzz_build_root/fuzz-work/$name
artifacts=$fuzz_build_root/fuzz-artifacts/$name
mkdir -p "$work" "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# The known open faults are waived, as in CI; TAV_FUZZ_KNOWN= (empty) stops
# at them too.
if [ -z "${TAV_FUZZ_KNOWN+set}" ]; then
    TAV_FUZZ_KNOWN=$({ grep -v '^#' fuzz/known/ids 2>/dev/null || true; } | tr '\n' ' ')
    export TAV_FUZZ_KNOWN
fi
jobs=${JOBS:-1}
extra=()
if [ "$jobs" -gt 1 ]; then
    extra=(-fork="$jobs" -ignore_crashes=1)
fi
exec "$dir/fuzz/$target" "$work" "fuzz/corpus/$name" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$artifacts/" "${extra[@]}" "$@"
