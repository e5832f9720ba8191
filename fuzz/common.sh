# Shared by fuzz/ci.sh and fuzz/run.sh: building the fuzz targets and
# mapping target names to their corpora. Sourced from the repository root.

# Where the builds go; TAV_FUZZ_BUILD overrides (a developer's own folder).
fuzz_build_root=${TAV_FUZZ_BUILD:-build}
fuzz_jobs=$(nproc 2>/dev/null || echo 2)

fuzz_targets=(ReceiveFuzzer StringFuzzer MessageFuzzer)

# ReceiveFuzzer -> receive, and the other way round.
fuzz_corpus_name() {
    case $1 in
        ReceiveFuzzer) echo receive ;;
        StringFuzzer) echo string ;;
        MessageFuzzer) echo message ;;
        *) return 1 ;;
    esac
}

fuzz_target_name() {
    case $1 in
        receive | ReceiveFuzzer) echo ReceiveFuzzer ;;
        string | StringFuzzer) echo StringFuzzer ;;
        message | MessageFuzzer) echo MessageFuzzer ;;
        *) return 1 ;;
    esac
}

fuzz_need_tools() {
    . tools/deps.sh
    # The host's screen needs the terminfo headers; libFuzzer and the
    # sanitizer runtimes come with clang.
    tav_need_packages cmake clang libncurses-dev
}

# Configures and builds one flavour: fuzz (libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer over the whole tree), thread
# (ThreadSanitizer) or plain (optimised, for the limit measurements).
fuzz_build() {
    local mode=$1
    local dir
    local -a flags targets
    mkdir -p "$fuzz_build_root"
    case $mode in
        fuzz)
            dir=$fuzz_build_root/fuzz
            targets=("${fuzz_targets[@]}" AnswerCheckCases)
            # Every library is instrumented for coverage, not only the
            # targets, and built with both sanitizers (TAV_SANITIZE).
            flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_SANITIZE=ON
                -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link)
            ;;
        thread)
            dir=$fuzz_build_root/fuzz-thread
            targets=(ThreadStress)
            flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
                -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread
                -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread)
            ;;
        plain)
            dir=$fuzz_build_root/fuzz-plain
            targets=(HostileInput EmulatorCost)
            flags=(-DCMAKE_BUILD_TYPE=Release)
            ;;
        *)
            echo "fuzz_build: unknown mode $mode" >&2
            return 1
            ;;
    esac
    cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DTAV_BUILD_TESTS=OFF -DTAV_BUILD_FUZZ=ON -DTAV_FUZZ_MODE="$mode" "${flags[@]}" >"$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log" >&2; return 1; }
    cmake --build "$dir" -j"$fuzz_jobs" --target "${targets[@]}" >"$dir.build.log" 2>&1 ||
        { tail -50 "$dir.build.log" >&2; return 1; }
    echo "$dir"
}
