#!/usr/bin/env bash
# Checks that every tracked C++ source and header is laid out as .clang-format says, and names
# each file that is not:
#   bash scripts/check_format.sh
# Another clang-format version may lay out the same code otherwise, so it runs the one the
# sources are kept with: version 14, Debian 12's clang-format package.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readonly wanted_version=14

format=$(command -v "clang-format-$wanted_version" || command -v clang-format || true)
if [ -z "$format" ]; then
    echo "check_format: clang-format $wanted_version is not installed" >&2
    exit 1
fi
if ! "$format" --version | grep -q "version $wanted_version\."; then
    echo "check_format: $format is not version $wanted_version: $("$format" --version)" >&2
    exit 1
fi

cd "$here"
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if [ ${#sources[@]} -eq 0 ]; then
    echo "check_format: no tracked C++ sources found (is this a git checkout?)" >&2
    exit 1
fi
if ! "$format" --dry-run --Werror "${sources[@]}"; then
    echo "check_format: run $format -i on the files named above" >&2
    exit 1
fi
echo "check_format: ${#sources[@]} files laid out as .clang-format says"
