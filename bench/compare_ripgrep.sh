#!/usr/bin/env bash
# Times the load pass against ripgrep searching the same fifteen keys in the same generated file,
# both from a warm page cache, and reports the load pass's peak memory.
#   bench/compare_ripgrep.sh [BUILD_DIR [SIZE_MIB [RUNS]]]
# BUILD_DIR is a build with benchmarks on (default: build); SIZE_MIB defaults to 256, RUNS to 15.
# Exits 1 when the load pass is slower than ripgrep or peaks at 32 MiB or more.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
size_mib=${2:-256}
runs=${3:-15}
tool=$build/bench/kevo_bench_tool
memory_limit_kib=$((32 * 1024))

if [ ! -x "$tool" ]; then
    echo "no $tool: build with -DKEVO_WITH_BENCHMARKS=ON first" >&2
    exit 2
fi
command -v rg >/dev/null || { echo "ripgrep (rg) is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/bench.mis
keys=$work/keys.txt
"$tool" generate "$file" "$keys" "$size_mib"
cat "$file" >/dev/null

# Median wall time of a command over the runs, in microseconds.
median_us() {
    local times=() start end
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

kevo_us=$(median_us "$tool" load "$file")
rg_us=$(median_us rg -c -F -f "$keys" "$file")
peak_kib=$("$tool" load "$file" | sed -n 's/^peak memory KiB: //p')

echo "file: $size_mib MiB, $(rg -c -F -f "$keys" "$file") lines with a key; median of $runs runs"
echo "load pass:  $tool load FILE"
echo "            $((kevo_us / 1000)).$(printf '%03d' $((kevo_us % 1000))) ms"
echo "ripgrep:    rg -c -F -f KEYS FILE"
echo "            $((rg_us / 1000)).$(printf '%03d' $((rg_us % 1000))) ms"
awk -v k="$kevo_us" -v r="$rg_us" 'BEGIN { printf "ratio:      ripgrep / load pass = %.2f\n", r / k }'
echo "peak memory of the load pass: $peak_kib KiB (limit $memory_limit_kib KiB)"

if [ "$kevo_us" -gt "$rg_us" ] || [ "$peak_kib" -ge "$memory_limit_kib" ]; then
    echo "FAIL: the load pass must be at least as fast as ripgrep and peak under 32 MiB"
    exit 1
fi
echo "OK"
