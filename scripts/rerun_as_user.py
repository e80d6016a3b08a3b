#!/usr/bin/python3
"""Runs the Windows tests that skipped themselves in a ctest run as root again, as another user.

Wine run as root writes into read-only files, as root does on Linux, so the tests of read-only
files and folders skip themselves there. Run as an unprivileged user they must pass, and skip
nothing:

    rerun_as_user.py --list BUILD JUNIT
    rerun_as_user.py BUILD JUNIT USER HOME

JUNIT is the report of the root run (ctest --output-junit). The first form prints the names of the
skipped tests, one a line. The second runs each of them as USER, whose folder for the run is
HOME: its wine prefix is HOME/prefix, its wine server (already running) keeps its socket in
HOME/tmp, and HOME/build holds a copy of the build's programs at the same places as in BUILD,
which USER may not reach. A test can be run so only when it runs a program of the build through
the emulator, as every Windows test program does.
"""

import json
import os
import pwd
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# What Google Test and Qt Test print for a case that skips itself.
SKIP_MARKERS = ("[  SKIPPED ]", "SKIP   : ")


def skipped_tests(junit):
    return [case.get("name") for case in ElementTree.parse(junit).iter("testcase")
            if case.find("skipped") is not None]


def test_commands(build):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    return {test["name"]: test for test in json.loads(listing)["tests"]}


def environment_of(test):
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            return dict(entry.split("=", 1) for entry in prop["value"])
    return {}


def run_as(user, home, build, test):
    """Runs one test as user; returns its output, or raises RuntimeError."""
    command = test.get("command", [])
    if len(command) < 2 or not command[1].startswith(build + "/"):
        raise RuntimeError("it runs no program of the build through the emulator: "
                           + " ".join(command))
    account = pwd.getpwnam(user)
    program = os.path.join(home, "build", os.path.relpath(command[1], build))
    as_user = ["setpriv", f"--reuid={account.pw_uid}", f"--regid={account.pw_gid}",
               "--clear-groups", "env", f"HOME={home}", f"TMPDIR={home}/tmp",
               f"WINEPREFIX={home}/prefix"]
    done = subprocess.run(as_user + [command[0], program] + command[2:], cwd=home,
                          env=dict(os.environ, **environment_of(test)), capture_output=True,
                          text=True, errors="replace", timeout=600)
    output = done.stdout + done.stderr
    if done.returncode != 0:
        raise RuntimeError(f"it failed with {done.returncode}:\n{output}")
    if any(marker in output for marker in SKIP_MARKERS):
        raise RuntimeError(f"it skipped again:\n{output}")
    return output


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "--list":
        for name in skipped_tests(arguments[2]):
            print(name)
        return 0
    if len(arguments) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    build, junit, user, home = arguments
    build = os.path.abspath(build)
    names = skipped_tests(junit)
    commands = test_commands(build)
    failures = 0
    for name in names:
        try:
            run_as(user, home, build, commands[name])
            print(f"Passed as {user}: {name}")
        except (RuntimeError, KeyError, subprocess.TimeoutExpired) as error:
            failures += 1
            print(f"FAILED as {user}: {name}: {error}")
    print(f"{len(names) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
