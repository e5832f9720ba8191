#!/usr/bin/env bash
# The hardening step of CI, bounded to a few minutes on two cores:
#   1. builds the fuzz targets with libFuzzer, AddressSanitizer (with
#      LeakSanitizer) and UndefinedBehaviorSanitizer;
#   2. replays every committed seed (fuzz/corpus/<target>/) and every input
#      that once failed (fuzz/regressions/<target>/), and tells which of the
#      known open faults (fuzz/known/) still show;
#   3. fuzzes each target for TAV_FUZZ_SECONDS (45 by default), starting from
#      the seeds, in a scratch copy so that the committed corpus stays as it is;
#   4. builds ThreadStress with ThreadSanitizer and runs it.
# Any crash, sanitizer report or violated invariant fails the step; the
# failing input is left under build/fuzz-artifacts/<target>/ and named in the
# output, ready to be added to fuzz/regressions/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.."
. fuzz/common.sh
seconds=${TAV_FUZZ_SECONDS:-45}
fuzz_need_tools >/dev/null || exit 1

failures=()
fail() {
    echo "FAIL: $*"
    failures+=("$*")
}

echo "== fuzz: build (libFuzzer, ASan, UBSan)"
dir=$(fuzz_build fuzz) || { echo "FAIL: fuzz build"; exit 1; }
bin=$dir/fuzz
artifacts=$fuzz_build_root/fuzz-artifacts
work=$fuzz_build_root/fuzz-work
rm -rf "$work"
mkdir -p "$artifacts" "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
known=$(grep -v '^#' fuzz/known/ids 2>/dev/null | tr '\n' ' ')

echo "== fuzz: the answer check on its cases"
"$bin/AnswerCheckCases" || fail "AnswerCheckCases"

# Known faults: each input must still show its fault (else it was fixed and
# belongs in fuzz/regressions/); this is reported, not failed. An input is
# named after its fault (the id, or the id and a suffix); the other known
# faults stay waived for it, so that it shows its own.
for f in fuzz/known/*/*; do
    [ -f "$f" ] || continue
    name=$(basename "$(dirname "$f")")
    target=$(fuzz_target_name "$name") || continue
    own=
    for id in $known; do
        case $(basename "$f") in "$id" | "$id"-*) [ ${#id} -gt ${#own} ] && own=$id ;; esac
    done
    others=
    for id in $known; do [ "$id" != "$own" ] && others="$others $id"; done
    if TAV_FUZZ_KNOWN="$others" "$bin/$target" "$f" >"$work/known.log" 2>&1; then
        echo "== fuzz: FIXED: $f passes now; move it to fuzz/regressions/$name/ and drop its name from fuzz/known/ids"
    else
        echo "== fuzz: still open: $f ($(grep -m1 -oE 'INVARIANT VIOLATED: .*|runtime error: .*|ERROR: [A-Za-z]+: [a-z-]+' "$work/known.log" | cut -c1-120))"
    fi
done
[ -n "$known" ] && echo "== fuzz: known faults waived while fuzzing: ${known% }"
export TAV_FUZZ_KNOWN="$known"

for target in "${fuzz_targets[@]}"; do
    name=$(fuzz_corpus_name "$target")
    mkdir -p "$artifacts/$name"
    for set in corpus regressions; do
        files=()
        if [ -d "fuzz/$set/$name" ]; then
            while IFS= read -r -d '' f; do files+=("$f"); done < <(find "fuzz/$set/$name" -type f ! -name '.*' -print0 | sort -z)
        fi
        [ ${#files[@]} -eq 0 ] && continue
        echo "== fuzz: $target: replay ${#files[@]} files of fuzz/$set/$name"
        if ! "$bin/$target" -rss_limit_mb=4096 -timeout=60 "${files[@]}" >"$work/$name-$set.log" 2>&1; then
            grep -E "INVARIANT|ERROR|SUMMARY|runtime error|Running:" "$work/$name-$set.log" | tail -20
            fail "$target: replaying fuzz/$set/$name"
        fi
    done
done

for target in "${fuzz_targets[@]}"; do
    name=$(fuzz_corpus_name "$target")
    echo "== fuzz: $target: $seconds s"
    mkdir -p "$work/$name"
    log=$work/$name-fuzz.log
    "$bin/$target" "$work/$name" "fuzz/corpus/$name" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$artifacts/$name/" >"$log" 2>&1
    rc=$?
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$log" | sed 's/^/   /'
    if [ $rc -ne 0 ]; then
        grep -E "INVARIANT|ERROR|SUMMARY|runtime error|Test unit written" "$log" | tail -20
        fail "$target: fuzzing found a failure (see $log)"
    fi
done

echo "== fuzz: ThreadStress (ThreadSanitizer)"
tdir=$(fuzz_build thread) || { fail "ThreadSanitizer build"; tdir=; }
if [ -n "$tdir" ]; then
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1}
    if ! "$tdir/fuzz/ThreadStress" 8 2 fuzz/captures/*.bin; then
        fail "ThreadStress"
    fi
fi

if [ ${#failures[@]} -ne 0 ]; then
    echo "== fuzz: ${#failures[@]} failure(s):"
    printf '   %s\n' "${failures[@]}"
    exit 1
fi
echo "== fuzz: all passed"
