#!/usr/bin/env bash
# Times KEVO's start beside the least Qt program that shows a window like KEVO's (an empty
# frameless 501 x 291 window, bench/minimal_window.cpp): from the start of the process until the X
# server maps its window, as kevo_map_timer sees it in the server's MapNotify event. They run on a
# virtual display of their own (xvfb-run, no window manager) many times, in alternating order, so
# that the figures of one round share the machine's state; each figure is the median of its
# rounds. Beside them, for reference, the same minimal program showing KEVO's first captions as
# plain labels in KEVO's face (kevo_minimal_window --captions): what setting up the fonts and
# laying out those texts alone adds to a start.
#   bench/compare_start.sh [BUILD_DIR [ROUNDS]]
# BUILD_DIR is a build with benchmarks on (default: build); ROUNDS defaults to 41. The programs
# get the environment the script was started with (QT_SCALE_FACTOR=2 times them at 200 %), less
# the desktop session's variables, as in a plain X session. Exits 1 when KEVO's median takes more
# than 1.6 x the minimal program's.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
rounds=${2:-41}
readonly goal=1.6
timer=$build/bench/kevo_map_timer
programs=(minimal captions kevo)
declare -A binaries=([minimal]=$build/bench/kevo_minimal_window
    [captions]=$build/bench/kevo_minimal_window [kevo]=$build/app/kevo)
declare -A arguments=([captions]=--captions)

for binary in "$timer" "${binaries[@]}"; do
    if [ ! -x "$binary" ]; then
        echo "no $binary: build with -DKEVO_WITH_BENCHMARKS=ON first" >&2
        exit 2
    fi
done
command -v xvfb-run >/dev/null || { echo "xvfb-run (xvfb) is not installed" >&2; exit 2; }

if [ -z "${KEVO_START_ON_DISPLAY:-}" ]; then
    exec env KEVO_START_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" \
        bash "$0" "$build" "$rounds"
fi

# Each program runs from a folder of its own, and KEVO with a home, configuration and lock
# folder of the run's own, so no preferences or running copy of the user's take part.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for program in "${programs[@]}"; do
    mkdir -p "$work/$program"
    cp "${binaries[$program]}" "$work/$program/"
    binaries[$program]=$work/$program/$(basename "${binaries[$program]}")
done
mkdir -p "$work/home" "$work/config" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION

time_ms() {
    "$timer" "${binaries[$1]}" ${arguments[$1]:-}
}

# One start of each, not counted, brings the programs and their libraries into the page cache.
for program in "${programs[@]}"; do
    time_ms "$program" >/dev/null
done

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A times
for ((round = 0; round < rounds; round++)); do
    order=("${programs[@]}")
    if ((round % 2 == 1)); then
        order=(kevo captions minimal)
    fi
    for program in "${order[@]}"; do
        times[$program]+="$(time_ms "$program") "
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

median() {
    printf '%s\n' $1 | sort -g | sed -n "$(((rounds + 1) / 2))p"
}
least() {
    printf '%s\n' $1 | sort -g | head -n 1
}

declare -A medians
for program in "${programs[@]}"; do
    medians[$program]=$(median "${times[$program]}")
done

echo "time from start to the window mapped, ms: median (least) of $rounds alternating rounds"
echo "load average (1, 5, 15 min): $load_before before, $load_after after; $(nproc) processors"
printf '%-50s %8s (%s)\n' "minimal Qt window (kevo_minimal_window)" "${medians[minimal]}" \
    "$(least "${times[minimal]}")"
printf '%-50s %8s (%s)\n' "minimal window with KEVO's captions (--captions)" \
    "${medians[captions]}" "$(least "${times[captions]}")"
printf '%-50s %8s (%s)\n' "KEVO (kevo)" "${medians[kevo]}" "$(least "${times[kevo]}")"
awk -v c="${medians[captions]}" -v m="${medians[minimal]}" -v k="${medians[kevo]}" '
    BEGIN { printf "captions / minimal = %.2f, KEVO / captions = %.2f (for reference)\n", c / m, k / c }'
verdict=$(awk -v k="${medians[kevo]}" -v m="${medians[minimal]}" -v goal="$goal" '
    BEGIN { printf "KEVO / minimal = %.2f (goal <= %.2f): %s\n", k / m, goal, k <= goal * m ? "OK" : "FAIL" }')
echo "$verdict"
[[ $verdict == *OK ]]
