#!/usr/bin/python3
"""What a screen reader sees of a running KEVO, over the real accessibility bus (AT-SPI).

    accessibility_check.py [--option NAME=on|off|absent]... [--button NAME]...
                           [--toggle NAME] [--press NAME]

Finds the application named kevo on the bus and checks that its main window shows exactly the
options given, in that order, as check boxes with those names and states (absent: unavailable),
and exactly the buttons given. Then it toggles one option through its action and waits for the
window to report the change, and last presses one button through its action. Exits 1 with the
reasons when something differs.
"""

import argparse
import sys
import time

import pyatspi

WAIT_SECONDS = 20


def wait_for(probe):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        found = probe()
        if found or time.monotonic() > deadline:
            return found
        time.sleep(0.2)


def application(name):
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None
    return wait_for(probe)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def option_state(node):
    states = node.getState()
    if not states.contains(pyatspi.STATE_SENSITIVE):
        return "absent"
    return "on" if states.contains(pyatspi.STATE_CHECKED) else "off"


def run_action(node, wanted):
    action = node.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    if wanted not in names:
        return f"{node.name} has no action {wanted}, only {names}"
    action.doAction(names.index(wanted))
    return None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--option", action="append", default=[], metavar="NAME=STATE")
    parser.add_argument("--button", action="append", default=[], metavar="NAME")
    parser.add_argument("--toggle", metavar="NAME")
    parser.add_argument("--press", metavar="NAME")
    arguments = parser.parse_args(argv)
    expected_options = [tuple(option.rsplit("=", 1)) for option in arguments.option]

    app = application("kevo")
    if app is None:
        print("FAIL: no application kevo on the accessibility bus", file=sys.stderr)
        return 1
    window = wait_for(lambda: next(
        (node for node in app if node is not None and node.name == "KEVO"), None))
    if window is None:
        print("FAIL: kevo shows no window KEVO on the bus", file=sys.stderr)
        return 1

    problems = []
    nodes = list(descendants(window))
    boxes = [node for node in nodes if node.getRole() == pyatspi.ROLE_CHECK_BOX]
    options = [(box.name, option_state(box)) for box in boxes]
    if options != expected_options:
        problems.append(f"options {options}, expected {expected_options}")
    buttons = sorted(node.name for node in nodes if node.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    if buttons != sorted(arguments.button):
        problems.append(f"buttons {buttons}, expected {sorted(arguments.button)}")

    by_name = {node.name: node for node in boxes + [
        node for node in nodes if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]}
    if arguments.toggle and not problems:
        box = by_name[arguments.toggle]
        before = option_state(box)
        problem = run_action(box, "Toggle")
        if problem:
            problems.append(problem)
        elif not wait_for(lambda: option_state(box) != before):
            problems.append(f"{arguments.toggle} stayed {before} after its Toggle action")
    if arguments.press and not problems:
        problem = run_action(by_name[arguments.press], "Press")
        if problem:
            problems.append(problem)

    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
