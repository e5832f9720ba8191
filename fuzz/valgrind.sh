#!/usr/bin/env bash
# Runs every test runner of the suite under valgrind memcheck, with the full
# leak check, and prints one line per runner: its errors and the bytes it
# leaked. Not part of CI (it takes a while); run by hand:
#
#     fuzz/valgrind.sh            # builds build/fuzz-valgrind with g++
#
# Exit status 1 when any runner has a memory error or a definite leak.
set -uo pipefail
cd "$(dirname "$0")/.."
. fuzz/common.sh
. tools/deps.sh
tav_need_packages cmake g++ valgrind libgtest-dev libgmock-dev libncurses-dev >/dev/null
dir=$fuzz_build_root/fuzz-valgrind
mkdir -p "$fuzz_build_root"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j"$fuzz_jobs" >"$dir.build.log" 2>&1 || { tail -40 "$dir.build.log"; exit 1; }
status=0
run() {
    local name=$1
    shift
    local log=$dir/valgrind-$name.log
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
        --errors-for-leak-kinds=definite,indirect --error-exitcode=99 --log-file="$log" "$@" >/dev/null 2>&1
    local rc=$?
    local errors leaked
    errors=$(grep -oE 'ERROR SUMMARY: [0-9]+ errors' "$log" | tail -1)
    leaked=$(grep -oE 'definitely lost: [0-9,]+ bytes' "$log" | tail -1)
    printf '%-28s exit %-3s %-24s %s\n' "$name" "$rc" "${errors:-?}" "${leaked:-definitely lost: 0 bytes}"
    [ "$rc" -eq 0 ] || status=1
}
for runner in $(find "$dir/tests" -type f -executable -name 'tav_*_tests' | sort); do
    run "$(basename "$runner")" "$runner"
done
if [ -x "$dir/tests/vt200/tav_vt200_image_load" ]; then
    # The loader finds the platform library through the path it is given.
    run tav_vt200_image_load "$dir/tests/vt200/tav_vt200_image_load" "$dir/vt200/libTavVT200.so" "$dir/platform"
fi
exit $status
