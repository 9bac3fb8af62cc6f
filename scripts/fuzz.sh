#!/usr/bin/env bash
# Runs every libFuzzer target (tests/CMakeLists.txt lists them) for FUZZ_SECONDS each, default
# 600, with AddressSanitizer and UndefinedBehaviorSanitizer, starting from its seed corpus. New
# inputs and findings go under build-fuzz/fuzz-runs/<target>/, never into the checked-in
# corpus. Ends with an error if any target found a crash, a leak or an input over its memory
# bound; each target's peak memory is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON \
    -DORVANE_SANITIZE=address,undefined >/dev/null
mapfile -t targets < build-fuzz/fuzz-targets.txt
cmake --build build-fuzz -j"$(nproc)" --target $(printf '%s\n' "${targets[@]}" | cut -d' ' -f1)

failed=0
for line in "${targets[@]}"; do
    read -r name corpus max_len malloc_mb rss_mb <<<"$line"
    run=build-fuzz/fuzz-runs/$name
    rm -rf "$run" && mkdir -p "$run/corpus" "$run/findings"
    cp "$corpus"/* "$run/corpus/"
    printf '\n==== %s: %s s, inputs up to %s bytes, at most %s MB at once and %s MB in all\n' \
        "$name" "$seconds" "$max_len" "$malloc_mb" "$rss_mb"
    if build-fuzz/tests/"$name" -max_total_time="$seconds" -max_len="$max_len" \
        -rss_limit_mb="$rss_mb" -malloc_limit_mb="$malloc_mb" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$run/findings/" "$run/corpus" "$corpus" >"$run/log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$run/log" || true
    else
        failed=1
        tail -n 40 "$run/log"
        echo "FOUND: see $run/findings/ and $run/log"
    fi
done
exit $failed
