#!/usr/bin/env bash
# Runs a Windows program of a build under wine as another, unprivileged user: the emulator of a
# Windows test run started as root, since wine run as root writes into read-only files and the
# read-only checks would mean nothing.
#   wine_as_user.sh USER HOME BUILD PROGRAM.exe ARGUMENT...
# HOME is the user's folder for the run: its wine prefix is HOME/prefix, wine's server keeps its
# socket in HOME/tmp, and HOME/build holds a copy of the build's programs at the same places as
# in BUILD, which the user may not reach.
set -euo pipefail

readonly user=$1 home=$2 build=$3 program=$4
shift 4
case "$program" in
    "$build"/*) ;;
    *)
        echo "wine_as_user.sh: $program is not in $build" >&2
        exit 2
        ;;
esac
cd "$home"
exec setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env HOME="$home" TMPDIR="$home/tmp" WINEPREFIX="$home/prefix" \
    wine "$home/build/${program#"$build"/}" "$@"
