#!/usr/bin/env bash
# Sets up a Debian 12 machine for KEVO, builds it, and starts it or runs every test.
#   scripts/dev.sh run    install what is missing, build, start KEVO
#   scripts/dev.sh test   install what is missing, check the sources' layout, build, run every
#                         test, on Linux and then for Windows (scripts/windows.sh;
#                         KEVO_SKIP_WINDOWS=1 leaves that out of a quick local run, never out of
#                         CI)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=scripts/install_missing.sh
. "$here/scripts/install_missing.sh"

# What building and running needs.
build_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-gtk-platformtheme
    qt6-translations-l10n
    libgl-dev libxkbcommon-dev libfontconfig-dev libx11-dev libxext-dev
    libcli11-dev nlohmann-json3-dev
    fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
)
# What the tests need on top.
test_packages=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth xdotool x11-utils libx11-dev imagemagick
    openbox dbus-daemon at-spi2-core python3-pyatspi
    desktop-file-utils appstream
    ripgrep dpkg-dev file python3 python3-fonttools
    groff-base bash-completion
)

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
        bash "$here/scripts/check_format.sh"
        configure_and_build "$here/build" -DKEVO_WITH_TESTS=ON -DKEVO_WITH_BENCHMARKS=ON
        ctest --test-dir "$here/build" --output-on-failure --parallel "$jobs"
        bash "$here/scripts/engine_checks.sh"
        if [ -n "${KEVO_SKIP_WINDOWS:-}" ] && [ "${CI:-}" != "true" ]; then
            echo "KEVO_SKIP_WINDOWS is set: the Windows build and its tests are left out"
        else
            bash "$here/scripts/windows.sh"
        fi
        ;;
    *)
        echo "usage: scripts/dev.sh run|test" >&2
        exit 2
        ;;
esac
