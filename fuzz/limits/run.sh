#!/usr/bin/env bash
# Measures the emulator's resource limits and writes them to
# fuzz/limits/RESULTS.txt (and to standard output):
#   - 1 GiB of hostile input through one emulator of each level, over the
#     host's screen and over a terminal that does nothing, and through one of
#     the xterm-256color type with the terminal extension and without it,
#     with the resident memory and the heap in use sampled every 16 MiB;
#   - the cost of one emulator, object and heap, with 10,000 of them in one
#     process.
# An optimised build without sanitizers (they would measure themselves).
set -euo pipefail
cd "$(dirname "$0")/../.."
. fuzz/common.sh
fuzz_need_tools >/dev/null
dir=$(fuzz_build plain)
out=fuzz/limits/RESULTS.txt
mib=${TAV_LIMITS_MIB:-1024}
{
    echo "# $(date -u +%Y-%m-%d) on $(uname -m), $(nproc) cores; fuzz/limits/run.sh"
    for run in "XTERM screen" "DEC-VT220 screen" "VT100 null" "VT52 screen" \
        "XTERM-256COLOR screen extension" "XTERM-256COLOR null extension" "XTERM-256COLOR null base"; do
        # shellcheck disable=SC2086
        "$dir/fuzz/HostileInput" "$mib" $run
        echo
    done
    "$dir/fuzz/EmulatorCost" 10000
    cat <<'EOF'

# Reading the figures: "heap in use" is glibc's mallinfo2 (uordblks + hblkhd),
# which counts the allocator's per-thread caches of freed blocks as in use;
# the few KiB it gains in a phase are those caches filling once, not the
# emulator holding more (the fuzz targets count the emulator's own blocks
# and hold them to a bound, see fuzz/README.md). A run is FLAT when the
# resident memory grew by at most 1 MiB and the heap by at most 64 KiB after
# the first 64 MiB. The xterm-256color type over the host's screen runs
# without the extension while the screen does not implement it (the first
# line of the run says which).
EOF
} | tee "$out"
