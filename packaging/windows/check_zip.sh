#!/usr/bin/env bash
# Checks the Windows ZIP as a user gets it, in the Windows stage (scripts/windows.sh), after the
# tests, with their wine prefix and display:
#   bash packaging/windows/check_zip.sh ZIP INSTALLED_FILES QT_PREFIX
# 1. it holds exactly the files of INSTALLED_FILES (build-windows/packaging/installed_files.txt),
#    in one folder named as the ZIP;
# 2. its relink kit links kevo.exe again against the Qt in QT_PREFIX, and that kevo.exe shows its
#    window under wine.
set -euo pipefail

zip_file=$1 installed_files=$2 qt_prefix=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$zip_file" "$installed_files" <<'PYTHON'
import os, re, sys, zipfile
zip_path, listing = sys.argv[1], sys.argv[2]
top = os.path.basename(zip_path)[: -len(".zip")]
# One entry a line; an entry may hold several split by "|", and FOLDER//PATH stands for the file
# of PATH's name in FOLDER.
expected = {re.sub(r"//.*/", "/", entry)
            for line in open(listing, encoding="utf-8").read().split()
            for entry in line.split("|")}
with zipfile.ZipFile(zip_path) as archive:
    files = [info for info in archive.infolist() if not info.is_dir()]
outside = [info.filename for info in files if not info.filename.startswith(top + "/")]
held = {info.filename[len(top) + 1:] for info in files} - set(outside)
problems = [f"outside {top}/: {name}" for name in outside]
problems += [f"missing: {name}" for name in sorted(expected - held)]
problems += [f"unexpected: {name}" for name in sorted(held - expected)]
for info in sorted(files, key=lambda info: info.filename):
    print(f"{info.file_size:10d}  {info.filename}")
print(f"{len(files)} files, {os.path.getsize(zip_path)} bytes")
if problems:
    sys.exit("\n".join(problems))
PYTHON

python3 -m zipfile -e "$zip_file" "$work"
kit=$(find "$work" -mindepth 2 -maxdepth 2 -type d -name relink)
cmake -G Ninja -S "$kit" -B "$work/relinked" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$kit/toolchain.cmake" -DCMAKE_FIND_ROOT_PATH="$qt_prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" >/dev/null
cmake --build "$work/relinked" >/dev/null
echo "relinked: $(stat -c %s "$work/relinked/kevo.exe") bytes"

# A lock file left by a copy the tests ended is not this copy's concern.
temp=$(winepath -u "$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')")
rm -f "$temp"/kevo-*.lock
wine "$work/relinked/kevo.exe" </dev/null >/dev/null 2>&1 &
kevo_pid=$!
shown=""
for _ in $(seq 100); do
    shown=$(xdotool search --onlyvisible --name '^KEVO$' 2>/dev/null | head -n 1 || true)
    [ -n "$shown" ] && break
    sleep 0.2
done
kill "$kevo_pid" 2>/dev/null || true
wait "$kevo_pid" 2>/dev/null || true
rm -f "$temp"/kevo-*.lock
[ -n "$shown" ] || { echo "the relinked kevo.exe showed no window" >&2; exit 1; }
echo "the relinked kevo.exe shows its window"
