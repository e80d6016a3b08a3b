#!/usr/bin/env bash
# Sets up a Debian 12 machine for KEVO, builds it, and starts it or runs every test.
#   scripts/dev.sh run    install what is missing, build, start KEVO
#   scripts/dev.sh test   install what is missing, build, run every test
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# What building and running needs.
build_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-gtk-platformtheme
    libgl-dev libxkbcommon-dev
    libcli11-dev nlohmann-json3-dev
    fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
)
# What the tests need on top.
test_packages=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick
    desktop-file-utils appstream
    ripgrep dpkg-dev file python3 python3-fonttools
    groff-base bash-completion
)

install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs"
}

case "${1:-}" in
    run)
        install_missing "${build_packages[@]}"
        configure_and_build "$here/build" -DKEVO_WITH_TESTS=OFF -DKEVO_WITH_BENCHMARKS=OFF
        exec "$here/build/app/kevo"
        ;;
    test)
        install_missing "${build_packages[@]}" "${test_packages[@]}"
        configure_and_build "$here/build" -DKEVO_WITH_TESTS=ON -DKEVO_WITH_BENCHMARKS=ON
        ctest --test-dir "$here/build" --output-on-failure --parallel "$jobs"
        bash "$here/scripts/engine_checks.sh"
        ;;
    *)
        echo "usage: scripts/dev.sh run|test" >&2
        exit 2
        ;;
esac
