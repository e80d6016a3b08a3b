#!/usr/bin/env bash
# Times the load pass on three kinds of generated file (mission-like text, random printable text,
# random bytes), each holding its first key near the start and then none of the keys the chain
# expects, so the scan runs to the end. Beside it, on the same files and from the same warm page
# cache: ripgrep searching the fifteen keys, a plain read() loop into a 256 KiB buffer (the limit
# for a reader that copies the file), and mapping the file and reading every byte of it; each a
# program of its own. The load pass and the read loop are also timed in turn inside one process,
# which leaves out the programs' start (the larger part of the time for a small file). Then the
# save of a file that meets a key every ten bytes, every digit changing, against the load of it.
# Also reports the peak memory of both passes, less the pages of the file they map.
#   bench/compare_ripgrep.sh [BUILD_DIR [SIZES_MIB [ROUNDS]]]
# BUILD_DIR is a build with benchmarks on (default: build); SIZES_MIB defaults to "1 16 256",
# ROUNDS to 13. A round runs every command once on every file, so that the figures of one round
# share the machine's state; each figure is the median of its rounds. Exits 1 when on some kind
# the load pass takes more than 1.3 x the read loop's time (in one process), at 256 MiB more than
# 0.75 x ripgrep's, when the save takes more than 3 x the load, or a pass's own memory less the
# file's pages peaks at more than its limit.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
sizes_mib=${2:-1 16 256}
rounds=${3:-13}
tool=$build/bench/kevo_bench_tool
# The whole program less the file's pages: its code, the C++ library's and the stack come to about
# 3.3 MiB, the load adds its chunk; the save adds the few bytes a key of the load's record.
load_memory_limit_kib=$((4 * 1024))
save_bytes_per_key_limit=8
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
failed=0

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

median() {
    printf '%s\n' $1 | sort -n | sed -n "$(((rounds + 1) / 2))p"
}

ms() {
    awk -v us="$1" 'BEGIN { printf "%.2f", us / 1000 }'
}

for size_mib in $sizes_mib; do
    for kind in "${kinds[@]}"; do
        "$tool" generate "$work/$kind.mis" "$keys" "$size_mib" "$kind"
        cat "$work/$kind.mis" >/dev/null
    done
    declare -A times=() medians=()
    for ((round = 0; round < rounds; round++)); do
        for kind in "${kinds[@]}"; do
            for command in "${commands[@]}"; do
                times[$command.$kind]+="$(time_us "$command" "$work/$kind.mis") "
            done
        done
    done
    for kind in "${kinds[@]}"; do
        for command in "${commands[@]}"; do
            medians[$command.$kind]=$(median "${times[$command.$kind]}")
        done
    done

    echo
    echo "files: $size_mib MiB each, from a warm page cache; medians of $rounds interleaved rounds"
    echo "times in ms, and (in brackets) as a multiple of the load pass's time on the same file"
    printf '%-40s' ""
    for kind in "${kinds[@]}"; do printf '%20s' "$kind"; done
    echo
    declare -A labels=(
        [load]="load pass (kevo_bench_tool load)"
        [rg]="rg -c -F -f KEYS"
        [read]="read() loop, 256 KiB buffer"
        [touch]="mmap, every byte read"
    )
    for command in "${commands[@]}"; do
        printf '%-40s' "${labels[$command]}"
        for kind in "${kinds[@]}"; do
            printf '%20s' "$(ms "${medians[$command.$kind]}") ($(awk -v t="${medians[$command.$kind]}" \
                -v l="${medians[load.$kind]}" 'BEGIN { printf "%.2f", t / l }'))"
        done
        echo
    done
    declare -A inside=()
    printf '%-40s' "in one process: load / read loop"
    for kind in "${kinds[@]}"; do
        report=$("$tool" in-process "$work/$kind.mis" "$((4 * rounds))")
        inside[load.$kind]=$(sed -n 's/^load us: //p' <<<"$report")
        inside[read.$kind]=$(sed -n 's/^read us: //p' <<<"$report")
        printf '%20s' "$(awk -v l="${inside[load.$kind]}" -v r="${inside[read.$kind]}" \
            'BEGIN { printf "%.2f/%.2f ms", l / 1000, r / 1000 }')"
    done
    echo
    for kind in "${kinds[@]}"; do
        report=$("$tool" load-memory "$work/$kind.mis")
        own_kib=$(sed -n "s/^peak memory without the file's pages KiB: //p" <<<"$report")
        verdict=$(awk -v kind="$kind" -v size="$size_mib" -v l="${medians[load.$kind]}" \
            -v r="${medians[rg.$kind]}" -v il="${inside[load.$kind]}" \
            -v ir="${inside[read.$kind]}" -v o="$own_kib" -v m="$load_memory_limit_kib" '
            BEGIN {
                ok = il <= 1.3 * ir && o <= m && (size < 256 || l <= 0.75 * r)
                printf "%s, %d MiB: load / rg = %.2f (goal <= 0.75 at 256 MiB), load / read loop " \
                    "= %.2f in one process (goal <= 1.30), peak memory %d KiB (limit %d): %s\n",
                    kind, size, l / r, il / ir, o, m, ok ? "OK" : "FAIL"
            }')
        echo "$verdict"
        if [[ $verdict == *FAIL ]]; then
            failed=1
        fi
    done
    rm -f "$work"/*.mis
done

# The save: the tool loads the file, turns every cell over and saves, timing the save alone.
echo
repeated=$work/repeated.mis
"$tool" generate-repeated "$repeated" 256
cat "$repeated" >/dev/null
load_times="" save_times=""
for ((round = 0; round < rounds; round++)); do
    load_times+="$(time_us load "$repeated") "
    save_times+="$("$tool" save "$repeated" | sed -n 's/^save ms: //p' | awk '{ printf "%d", $1 * 1000 }') "
done
load_us=$(median "$load_times")
save_us=$(median "$save_times")
report=$("$tool" save-memory "$repeated")
keys_met=$(sed -n 's/^keys met: //p' <<<"$report")
own_kib=$(sed -n "s/^peak memory without the file's pages KiB: //p" <<<"$report")
verdict=$(awk -v l="$load_us" -v s="$save_us" -v o="$own_kib" -v k="$keys_met" \
    -v m="$load_memory_limit_kib" -v b="$save_bytes_per_key_limit" '
    BEGIN {
        ok = s <= 3 * l && o * 1024 <= m * 1024 + b * k
        printf "repeated keys, 256 MiB (%d keys met): load %.1f ms, save %.1f ms, save / load = " \
            "%.2f (goal <= 3), save peak memory %d KiB = %.1f bytes a key met beside the load'"'"'s " \
            "limit (limit %d): %s\n", k, l / 1000, s / 1000, s / l, o, (o - m) * 1024 / k, b,
            ok ? "OK" : "FAIL"
    }')
echo "$verdict"
if [[ $verdict == *FAIL ]]; then
    failed=1
fi
exit $failed
