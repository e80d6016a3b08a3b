#!/usr/bin/env bash
# Runs the tests of a GoogleTest program that need a user without the privilege to ignore file
# modes (they skip themselves otherwise), and fails when one of them is skipped or none ran.
#   run_unprivileged.sh PROGRAM FILTER
# As root it runs them as the user nobody: on a copy of the program in a fresh folder that user
# can read, with a home and temporary folder of that user's own inside it.
set -euo pipefail

program=$1
filter=$2
run=("$program")
if [ "$(id -u)" -eq 0 ]; then
    work=$(mktemp -d /tmp/kevo-unprivileged-XXXXXX)
    trap 'rm -rf "$work"' EXIT
    chmod 755 "$work"
    cp "$program" "$work/"
    mkdir "$work/home"
    chown nobody: "$work/home"
    run=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
        env HOME="$work/home" TMPDIR="$work/home" "$work/$(basename "$program")")
fi

status=0
output=$("${run[@]}" --gtest_filter="$filter" 2>&1) || status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
if grep -q '^\[  SKIPPED \]' <<<"$output"; then
    echo "run_unprivileged.sh: a test skipped itself" >&2
    exit 1
fi
if ! grep -q '^\[  PASSED  \] [1-9]' <<<"$output"; then
    echo "run_unprivileged.sh: no test matched $filter" >&2
    exit 1
fi
