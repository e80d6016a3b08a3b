#!/usr/bin/env bash
# Times `kevo-cli set immortal=on` over many generated small mission files against `sed -i`
# making the same one-byte edit, in one run, and checks that both leave the same bytes.
#   bash bench/compare_sed.sh KEVO_CLI [FILES] [FOLDER]
# FILES is 10000 unless told; the files go into a fresh folder under FOLDER (the temporary folder
# unless told). kevo-cli syncs each file it saves to the disk and sed does not, so kevo-cli runs
# twice more: under eatmydata (Debian's eatmydata package), which turns every sync into nothing,
# and on /dev/shm, a tmpfs where a sync has nothing to wait for. Each run gets fresh copies, and
# the generated files are synced before any clock starts.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: bash bench/compare_sed.sh KEVO_CLI [FILES] [FOLDER]" >&2
    exit 2
fi
cli=$(realpath "$1")
count=${2:-10000}
work=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/kevo-sed-bench.XXXXXX")
trap 'rm -rf "$work" "${shm:-}"' EXIT

# Small missions of 1 to 3 KB: sections and wings around the fifteen keys, Immortal off.
python3 - "$work/original" "$count" <<'EOF'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
keys = ["Immortal", "CrashRecovery", "CivTraffic", "UnlimitedFuel", "UnlimitedWeapons",
        "EasyFlight", "EasyRadar", "RadioAssist", "ExternalLabels", "ExternalView", "AwacsView",
        "AircraftSwitching", "PadLock", "MiniHUD", "AwacsViewFilter"]
os.makedirs(folder)
rng = random.Random(13)
for n in range(count):
    lines = ["[MAIN]", f"  MAP Map{n % 40}/load.ini", f"  TIME {rng.uniform(5, 20):.2f}",
             "  CloudType 1", "  CloudHeight 1000.0", "[season]", f"  Year {1941 + n % 5}",
             "[Mods]"]
    for key in keys:
        digit = "0" if key == "Immortal" else str(rng.randint(0, 7 if key == keys[-1] else 1))
        lines.append(f"  {key} ={digit}")
    for wing in range(rng.randint(10, 40)):
        lines.append(f"[Wing{wing}]\n  Planes {rng.randint(1, 4)}\n  Skill {rng.randint(0, 3)}")
    with open(os.path.join(folder, f"mission{n:05}.mis"), "w") as out:
        out.write("\n".join(lines) + "\n")
EOF

fresh() {
    rm -rf "$1"
    cp -r "$work/original" "$1"
    sync
}

# Seconds that a command takes, to the millisecond.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

echo "$count files in $work ($(stat -f -c %T "$work")), $(du -sh "$work/original" | cut -f1)"

fresh "$work/sed"
sed_time=$(seconds sed -i 's/^  Immortal =0$/  Immortal =1/' "$work/sed"/*.mis)
echo "sed -i 's/^  Immortal =0\$/  Immortal =1/' FILES:     $sed_time s"

fresh "$work/cli"
cli_time=$(seconds "$cli" set immortal=on "$work/cli"/*.mis)
echo "kevo-cli set immortal=on FILES:                    $cli_time s ($(ratio "$cli_time" "$sed_time") x sed)"
if ! diff -r -q "$work/sed" "$work/cli" >/dev/null; then
    echo "kevo-cli and sed left different bytes" >&2
    exit 1
fi

if command -v eatmydata >/dev/null; then
    fresh "$work/eatmydata"
    eat_time=$(seconds eatmydata "$cli" set immortal=on "$work/eatmydata"/*.mis)
    echo "eatmydata kevo-cli set immortal=on FILES:          $eat_time s ($(ratio "$eat_time" "$sed_time") x sed)"
else
    echo "eatmydata is not installed (apt-get install eatmydata): run without it skipped"
fi

if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    shm=$(mktemp -d /dev/shm/kevo-sed-bench.XXXXXX)
    cp -r "$work/original" "$shm/sed"
    cp -r "$work/original" "$shm/cli"
    shm_sed=$(seconds sed -i 's/^  Immortal =0$/  Immortal =1/' "$shm/sed"/*.mis)
    shm_cli=$(seconds "$cli" set immortal=on "$shm/cli"/*.mis)
    echo "on tmpfs: sed $shm_sed s, kevo-cli $shm_cli s ($(ratio "$shm_cli" "$shm_sed") x sed)"
fi
