#!/usr/bin/env bash
# Times the load pass on three kinds of generated file (mission-like text, random printable text,
# random bytes), each holding its first key near the start and then none of the keys the chain
# expects, so the scan runs to the end. Beside it, on the same files and from the same warm page
# cache: ripgrep searching the fifteen keys, a plain read() loop into a 256 KiB buffer (the limit
# for a reader that copies the file), and mapping the file and reading every byte of it. Also
# reports the load pass's peak memory, with and without the pages of the file it maps (the system
# counts those among the program's while a view of them is mapped, though they are the page
# cache's; the tool samples its memory less them while the pass runs).
#   bench/compare_ripgrep.sh [BUILD_DIR [SIZE_MIB [ROUNDS]]]
# BUILD_DIR is a build with benchmarks on (default: build); SIZE_MIB defaults to 256, ROUNDS to 13.
# A round runs every command once on every file, so that the figures of one round share the
# machine's state; each figure is the median of its rounds. Exits 1 when on some kind the load pass
# takes more than 0.75 x ripgrep's time or 1.1 x the read loop's, or its own memory peaks at
# 32 MiB or more.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
size_mib=${2:-256}
rounds=${3:-13}
tool=$build/bench/kevo_bench_tool
memory_limit_kib=$((32 * 1024))
kinds=(printable mission bytes)
commands=(load rg read touch)

if [ ! -x "$tool" ]; then
    echo "no $tool: build with -DKEVO_WITH_BENCHMARKS=ON first" >&2
    exit 2
fi
command -v rg >/dev/null || { echo "ripgrep (rg) is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keys=$work/keys.txt
for kind in "${kinds[@]}"; do
    "$tool" generate "$work/$kind.mis" "$keys" "$size_mib" "$kind"
    cat "$work/$kind.mis" >/dev/null
done

run() {
    local command=$1 file=$2
    case $command in
        load) "$tool" load "$file" ;;
        rg) rg -c -F -f "$keys" "$file" || true ;;  # rg exits 1 when no line matches
        read) "$tool" read "$file" ;;
        touch) "$tool" touch "$file" ;;
    esac
}

# Wall time of one run in microseconds, from bash's own clock, so no extra process is timed.
time_us() {
    local start=$EPOCHREALTIME end
    run "$@" >/dev/null
    end=$EPOCHREALTIME
    echo $(((${end/./} - ${start/./})))
}

declare -A times
for ((round = 0; round < rounds; round++)); do
    for kind in "${kinds[@]}"; do
        for command in "${commands[@]}"; do
            times[$command.$kind]+="$(time_us "$command" "$work/$kind.mis") "
        done
    done
done

median() {
    printf '%s\n' $1 | sort -n | sed -n "$(((rounds + 1) / 2))p"
}

declare -A medians
for kind in "${kinds[@]}"; do
    for command in "${commands[@]}"; do
        medians[$command.$kind]=$(median "${times[$command.$kind]}")
    done
done

ms() {
    awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'
}

echo "files: $size_mib MiB each, from a warm page cache; medians of $rounds interleaved rounds"
echo "times in ms, and (in brackets) as a multiple of the load pass's time on the same file"
printf '%-34s' ""
for kind in "${kinds[@]}"; do printf '%22s' "$kind"; done
echo
declare -A labels=(
    [load]="load pass (kevo_bench_tool load)"
    [rg]="rg -c -F -f KEYS"
    [read]="read() loop, 256 KiB buffer"
    [touch]="mmap, every byte read"
)
for command in "${commands[@]}"; do
    printf '%-34s' "${labels[$command]}"
    for kind in "${kinds[@]}"; do
        printf '%22s' "$(ms "${medians[$command.$kind]}") ($(awk -v t="${medians[$command.$kind]}" \
            -v l="${medians[load.$kind]}" 'BEGIN { printf "%.2f", t / l }'))"
    done
    echo
done

failed=0
echo
for kind in "${kinds[@]}"; do
    load=${medians[load.$kind]}
    report=$("$tool" load-memory "$work/$kind.mis")
    peak_kib=$(sed -n 's/^peak memory KiB: //p' <<<"$report")
    own_kib=$(sed -n "s/^peak memory without the file's pages KiB: //p" <<<"$report")
    verdict=$(awk -v kind="$kind" -v l="$load" -v r="${medians[rg.$kind]}" \
        -v d="${medians[read.$kind]}" -v p="$peak_kib" -v o="$own_kib" -v m="$memory_limit_kib" '
        BEGIN {
            ok = l <= 0.75 * r && l <= 1.1 * d && o < m
            printf "%s: load / rg = %.2f (goal <= 0.75), load / read loop = %.2f (goal <= 1.10), " \
                "peak memory %d KiB, without the file'"'"'s pages %d KiB (limit %d): %s\n",
                kind, l / r, l / d, p, o, m, ok ? "OK" : "FAIL"
        }')
    echo "$verdict"
    if [[ $verdict == *FAIL ]]; then
        failed=1
    fi
done
exit $failed
