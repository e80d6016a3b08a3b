#!/usr/bin/env bash
# Builds KEVO for 64-bit Windows on this Debian 12 machine and proves it under wine:
#   bash scripts/windows.sh
# 1. installs what is missing (mingw-w64, wine, ninja, Xvfb, ...);
# 2. builds a static Qt for Windows from Debian's own qt6-base source, once: the installed Qt is
#    kept in the user's cache folder (~/.cache/kevo-qt-windows-KEY), keyed by the Qt source
#    version, the configure options and the toolchain file, and built again when one changes;
# 3. builds GoogleTest for Windows from Debian's googletest sources, kept the same way;
# 4. builds KEVO with every test into build-windows/ (the program: build-windows/app/kevo.exe),
#    its pictures drawn by the Linux build's renderer (build/, made first where it is missing);
# 5. runs every test under wine with ctest, on one Xvfb display of its own; run as root, it runs
#    the tests that skipped themselves again as the user nobody: wine run as root writes into
#    read-only files, so the read-only checks skip themselves there;
# 6. leaves build-windows/kevo-<version>-windows-x64.zip, the files `cmake --install` installs,
#    and checks what it holds and that its relink kit links a kevo.exe that starts.
# Each stage's time is printed at the end.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=scripts/install_missing.sh
. "$here/scripts/install_missing.sh"

readonly build=$here/build-windows
readonly linux_build=$here/build
readonly toolchain=$here/cmake/toolchains/mingw-w64-x86_64.cmake
readonly cache_root=${XDG_CACHE_HOME:-$HOME/.cache}
readonly unprivileged_user=nobody
readonly system_tmp=${TMPDIR:-/tmp}

packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev
    g++-mingw-w64-x86-64-posix wine wine64
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n googletest libcli11-dev
    nlohmann-json3-dev
    xvfb xauth xdotool x11-utils openbox imagemagick fonts-liberation2 fonts-dejavu-core
    util-linux python3 libfontconfig-dev libx11-dev libxext-dev fonts-wine
)
# For the ZIP: groff sets kevo-cli's manual as text; the copyright files of what is built in.
packages+=(groff-base mingw-w64-common gcc-mingw-w64-base)

# The static Qt for Windows: the modules KEVO uses, Qt's own copies of the libraries it needs,
# nothing that would pull in more (OpenGL, D-Bus, SQL, printing, Vulkan). Of Qt Network KEVO uses
# only the local sockets through which a second copy reaches the first: no TLS, and no watch on
# the network's state. Debian's source leaves out the third-party part of tablet input, so that
# is off too.
qt_configure_options=(
    -xplatform win32-g++ -qt-host-path /usr -static -release -opensource -confirm-license
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-ssl -no-feature-networklistmanager
    -no-feature-printsupport -no-feature-vulkan -no-feature-tabletevent
    -qt-libpng -qt-zlib -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg -no-zstd
)

stage_names=()
stage_seconds=()
stage_notes=()
stage_started=0
stage() {
    echo "== windows: $1"
    stage_names+=("$1")
    stage_notes+=("")
    stage_started=$SECONDS
}
stage_done() {
    stage_seconds+=($((SECONDS - stage_started)))
    if [ $# -gt 0 ]; then
        stage_notes[${#stage_notes[@]} - 1]=$1
    fi
}

# What to undo when the script ends, last made first undone.
cleanup_actions=()
cleanup() {
    local index
    for ((index = ${#cleanup_actions[@]} - 1; index >= 0; index--)); do
        eval "${cleanup_actions[$index]}" >/dev/null 2>&1 || true
    done
}
trap cleanup EXIT

# A short key of what a cached build depends on.
cache_key() {
    printf '%s\n' "$@" | sha256sum | cut -c1-16
}

# Makes a cache entry once: runs BUILDER PREFIX WORK ARGUMENT... in a fresh work folder, unless
# the entry is complete, with the entry's lock held, so that two runs on one machine never build
# the same entry at once: the second waits and then finds it made.
cached_build() {
    local prefix=$1 builder=$2
    shift 2
    mkdir -p "$cache_root"
    (
        cleanup_actions=()
        trap cleanup EXIT
        flock 9
        if [ -f "$prefix/.complete" ]; then
            exit 0
        fi
        rm -rf "$prefix"
        work=$(mktemp -d)
        cleanup_actions+=("rm -rf '$work'")
        "$builder" "$prefix" "$work" "$@"
        touch "$prefix/.complete"
    ) 9>"$prefix.lock"
}

# The system's own apt source entries, as source entries, in a folder of apt's state of their own:
# fetching Debian's sources changes nothing in the system's apt set-up and needs no root.
apt_for_sources() {
    local apt=$1
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -f "$file" ]; then
            sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$apt/sources.list"
        fi
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        if [ -f "$file" ]; then
            sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/$(basename "$file")"
        fi
    done
    apt_options=(
        -o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache"
    )
    # apt's download user may not enter this run's folders; root then downloads, as it would.
    if [ "$(id -u)" -eq 0 ]; then
        apt_options+=(-o APT::Sandbox::User=root)
    fi
    apt-get -q "${apt_options[@]}" update
}

build_qt() {
    local prefix=$1 work=$2 version=$3
    apt_for_sources "$work/apt"
    (cd "$work" && apt-get -q "${apt_options[@]}" source "qt6-base=$version")
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    # Qt keeps the toolchain file's path; the copy beside the installation outlives the clone.
    mkdir -p "$prefix" "$work/build"
    cp "$toolchain" "$prefix/kevo-toolchain.cmake"
    (cd "$work/build" && "$source/configure" -prefix "$prefix" "${qt_configure_options[@]}" -- \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/kevo-toolchain.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" >"$work/configure.log" 2>&1) ||
        { tail -n 50 "$work/configure.log"; return 1; }
    cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
        { tail -n 50 "$work/build.log"; return 1; }
    cmake --install "$work/build" >/dev/null
}

# The licences of Qt and of the parts it bundles, from the same source as the Qt build.
collect_qt_notices() {
    local prefix=$1 work=$2 version=$3
    apt_for_sources "$work/apt"
    (cd "$work" && apt-get -q "${apt_options[@]}" source "qt6-base=$version" >/dev/null)
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    python3 "$here/packaging/windows/collect_qt_notices.py" "$source" "$prefix" "$version" \
        "${qt_configure_options[@]}"
}

build_googletest() {
    local prefix=$1 work=$2
    cmake -G Ninja -S /usr/src/googletest -B "$work" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$work" --parallel "$jobs" >/dev/null
    cmake --install "$work" >/dev/null
}

# Starts a wine server for the prefix that stays until the run ends (or a minute after its last
# program, should the run be cut short), and lets one Windows program run alone first: many
# started at once against a fresh server can hang. Each step runs through COMMAND: env, or
# setpriv for another user.
#   start_wine PREFIX FIRST_PROGRAM COMMAND...
start_wine() {
    local prefix=$1 first_program=$2
    shift 2
    # A server left by a run that was cut short may still hold the prefix; it then serves this one.
    # The server and the programs wineboot starts live on after their starter: they keep none of
    # this script's output open.
    "$@" mkdir -p "$prefix"
    "$@" wineserver -p60 </dev/null >/dev/null 2>&1 || true
    cleanup_actions+=("$(printf '%q ' "$@") wineserver -k")
    # wineboot fails on a 64-bit-only wine, yet makes the prefix.
    "$@" wineboot --init </dev/null >/dev/null 2>&1 || true
    "$@" wine "$first_program" --gtest_list_tests >/dev/null
}

# --- 1. What is missing ---------------------------------------------------------------------
stage install
install_missing "${packages[@]}"
# Wine takes the Windows code page from the locale: the code-page tests run it with
# LANG=ru_RU.UTF-8, which gives cp1251 only where that locale has been made.
install_missing locales
if ! locale -a 2>/dev/null | grep -qx 'ru_RU.utf8'; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    grep -qx 'ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null ||
        echo 'ru_RU.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    "${as_root[@]}" locale-gen
fi
stage_done

host_cmake_dir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)

# --- 2. Qt for Windows --------------------------------------------------------------------------
stage qt
qt_prefix=$cache_root/kevo-qt-windows-$(cache_key "qt6-base $qt_version" \
    "${qt_configure_options[*]}" "$(cat "$toolchain")")
qt_note="cached"
if [ ! -f "$qt_prefix/.complete" ]; then
    qt_note="built from qt6-base $qt_version"
fi
cached_build "$qt_prefix" build_qt "$qt_version"
stage_done "$qt_note, $(du -sh "$qt_prefix" | cut -f1) in $qt_prefix"

stage qt-notices
qt_notices=$cache_root/kevo-qt-notices-$(cache_key "qt6-base $qt_version" \
    "${qt_configure_options[*]}" "$(cat "$here/packaging/windows/collect_qt_notices.py")")
qt_notices_note="cached"
if [ ! -f "$qt_notices/.complete" ]; then
    qt_notices_note="gathered from qt6-base $qt_version"
fi
cached_build "$qt_notices" collect_qt_notices "$qt_version"
stage_done "$qt_notices_note"

# --- 3. GoogleTest for Windows ------------------------------------------------------------------
stage googletest
googletest_version=$(dpkg-query -W -f='${Version}' googletest)
googletest_prefix=$cache_root/kevo-googletest-windows-$(cache_key "googletest $googletest_version" \
    "$(cat "$toolchain")")
googletest_note="cached"
if [ ! -f "$googletest_prefix/.complete" ]; then
    googletest_note="built from googletest $googletest_version"
fi
cached_build "$googletest_prefix" build_googletest
stage_done "$googletest_note"

# --- 4. KEVO for Windows --------------------------------------------------------------------------
stage build
renderer=$linux_build/ui/assets/kevo_render_assets
if [ ! -x "$renderer" ]; then
    cmake -S "$here" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$linux_build" --parallel "$jobs" --target kevo_render_assets
fi
cmake_options=(
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_FIND_ROOT_PATH="$qt_prefix;$googletest_prefix"
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir"
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DKEVO_WITH_TESTS=ON -DKEVO_WITH_BENCHMARKS=OFF
    -DKEVO_PICTURES=PNG -DKEVO_PICTURE_RENDERER="$renderer"
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine
    -DKEVO_QT_NOTICES_DIR="$qt_notices"
)
cmake -S "$here" -B "$build" "${cmake_options[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs"
stage_done

# --- 5. Every test under wine -------------------------------------------------------------------
stage tests
export WINEDEBUG=-all
export WINEPREFIX=$build/wine-prefix
# Wine keeps its server's socket folder in TMPDIR: the run's own folder, which goes with it.
TMPDIR=$(mktemp -d)
export TMPDIR
cleanup_actions+=("rm -rf '$TMPDIR'")
# One display for the whole run: wine needs one even for programs on Qt's offscreen platform.
display_file=$(mktemp)
cleanup_actions+=("rm -f '$display_file'")
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
cleanup_actions+=("kill $xvfb_pid")
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$display_file")
first_program=$build/engine/tests/kevo_engine_tests.exe
start_wine "$WINEPREFIX" "$first_program" env
# The bitmap "MS Sans Serif" (Western and Cyrillic) that every Windows has, from wine's own font
# files, which wine leaves out of its prefixes: the window must never be drawn in it.
cp /usr/share/wine/fonts/{sserife.fon,sseriffr.fon} "$WINEPREFIX/drive_c/windows/Fonts/"
junit=$build/Testing/junit.xml
if ! ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --output-junit "$junit"; then
    # Now and then, with many programs starting at once, wine ends one within milliseconds before
    # it runs a line of it (no output at all, not even the test program's first line). Such a
    # failure says nothing of the test: where every failure is of that kind, those tests run once
    # more, with wine's own errors shown; any other failure fails the run as it is.
    python3 - "$junit" <<'EOF' || exit 1
import sys
import xml.etree.ElementTree as ET
failed = [case for case in ET.parse(sys.argv[1]).iter("testcase")
          if case.get("status") == "fail"]
unstarted = [case for case in failed
             if float(case.get("time", "1")) < 0.1 and not (case.findtext("system-out") or "").strip()]
for case in unstarted:
    print(f"wine did not start: {case.get('name')}")
sys.exit(0 if failed and len(unstarted) == len(failed) else 1)
EOF
    echo "== windows: the tests wine did not start, once more"
    WINEDEBUG=err+all ctest --test-dir "$build" --output-on-failure --rerun-failed
fi
test_counts=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
tests = json.load(sys.stdin)["tests"]
through = [t for t in tests if t.get("command", [""])[0].endswith("wine")]
others = ", ".join(sorted(t["name"] for t in tests if t not in through))
print(f"{len(tests)} tests: {len(through)} through wine, and {others}")
')
rerun_note=""
skipped=$(python3 "$here/scripts/rerun_as_user.py" --list "$build" "$junit" | wc -l)
if [ "$skipped" -gt 0 ] && [ "$(id -u)" -eq 0 ]; then
    echo "== windows: the $skipped tests that skipped themselves as root, as $unprivileged_user"
    # The user may not reach this clone: it gets a folder of its own with a copy of the
    # programs, at the same places.
    unprivileged_home=$(mktemp -d -p "$system_tmp")
    cleanup_actions+=("rm -rf '$unprivileged_home'")
    mkdir -p "$unprivileged_home/build" "$unprivileged_home/tmp"
    chown "$unprivileged_user:" "$unprivileged_home" "$unprivileged_home/tmp"
    chmod 755 "$unprivileged_home"
    (cd "$build" && find . -path ./wine-prefix -prune -o -name '*.exe' -print0 |
        xargs -0 cp --parents -t "$unprivileged_home/build")
    # Started from a folder the user can enter; the server is stopped when the script ends.
    cd "$unprivileged_home"
    start_wine "$unprivileged_home/prefix" \
        "$unprivileged_home/build/${first_program#"$build"/}" \
        setpriv --reuid="$unprivileged_user" --regid="$(id -g "$unprivileged_user")" \
        --clear-groups env HOME="$unprivileged_home" TMPDIR="$unprivileged_home/tmp" \
        WINEPREFIX="$unprivileged_home/prefix"
    python3 "$here/scripts/rerun_as_user.py" "$build" "$junit" "$unprivileged_user" \
        "$unprivileged_home"
    rerun_note="; the $skipped skipped as root passed as $unprivileged_user"
elif [ "$skipped" -gt 0 ]; then
    echo "$skipped tests skipped themselves" >&2
    exit 1
fi
stage_done "$test_counts$rerun_note"

# --- 6. The ZIP -----------------------------------------------------------------------------------
stage package
rm -f "$build"/kevo-*-windows-*.zip
cmake --build "$build" --target package >/dev/null
zip_file=$(find "$build" -maxdepth 1 -name 'kevo-*-windows-*.zip' | head -n 1)
[ -n "$zip_file" ] || { echo "no ZIP was made" >&2; exit 1; }
# What it holds, and that its relink kit links a kevo.exe that starts.
bash "$here/packaging/windows/check_zip.sh" "$zip_file" "$build/packaging/installed_files.txt" \
    "$qt_prefix"
stage_done "$(basename "$zip_file"): $(stat -c %s "$zip_file") bytes; kevo.exe $(stat -c %s "$build/app/kevo.exe") bytes unstripped"

echo "== windows: stage times"
for index in "${!stage_names[@]}"; do
    printf '  %-10s %5d s  %s\n' "${stage_names[$index]}" "${stage_seconds[$index]}" \
        "${stage_notes[$index]}"
done
