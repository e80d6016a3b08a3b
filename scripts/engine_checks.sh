#!/usr/bin/env bash
# The engine's extra checks, built with clang in folders of their own under build/:
#   1. the engine tests, and kevo-cli's, under AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. the scanner fuzzer (fast scanner against the plain one, and both passes) for a bounded time.
#   bash scripts/engine_checks.sh [FUZZ_SECONDS]    (30 unless told)
# ENGINE_CHECKS_JOBS caps the build's parallel jobs (all processors unless told).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_seconds=${1:-30}
jobs=${ENGINE_CHECKS_JOBS:-$(nproc 2>/dev/null || echo 2)}
sanitize_dir=$here/build/engine-sanitize
fuzz_dir=$here/build/engine-fuzz
clang=(
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_COMPILER=clang++
    -DKEVO_WITH_UI=OFF
    -DKEVO_WITH_BENCHMARKS=OFF
)
common=("${clang[@]}" -DKEVO_SANITIZE=address,undefined)

echo "== engine and kevo-cli tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$here" -B "$sanitize_dir" "${common[@]}" >/dev/null
cmake --build "$sanitize_dir" --target kevo_engine_tests kevo_engine_heap_tests kevo_cli \
    --parallel "$jobs"
ctest --test-dir "$sanitize_dir/engine" --output-on-failure --parallel "$jobs"
ctest --test-dir "$sanitize_dir/cli" --output-on-failure

echo "== scanner fuzzer for $fuzz_seconds s"
cmake -S "$here" -B "$fuzz_dir" "${common[@]}" -DKEVO_WITH_FUZZERS=ON \
    -DKEVO_FUZZ_SECONDS="$fuzz_seconds" >/dev/null
cmake --build "$fuzz_dir" --target kevo_scanner_fuzz --parallel "$jobs"
ctest --test-dir "$fuzz_dir/fuzz" --output-on-failure
