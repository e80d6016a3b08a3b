#!/usr/bin/python3
"""What a screen reader sees of a running KEVO, over the real accessibility bus (AT-SPI).

    accessibility_check.py [--option NAME=on|off|absent]... [--button NAME]... [--text NAME]
                           [--link NAME]... [--toggle NAME] [--press NAME]...

Finds the application named kevo on the bus and checks that its main window is a frame that
shows exactly the options given, in that order, as check boxes with those names and states
(absent: unavailable), exactly the buttons given, and the read-only text box of that name; that
every node of it has a name, none is a picture or a filler, and no option's name is read twice.
Then it toggles one option through its action and waits for the window to report the change,
and presses the buttons given, in order, through their actions. Pressing "About" opens the About
card, which must be a dialog showing exactly the links given, each with a Press action, its
title once and every name on one line; its close button's action closes it. Exits 1 with the
reasons when something differs.
"""

import argparse
import sys
import time

import pyatspi

WAIT_SECONDS = 20
ABOUT_BUTTON = "About"
CARD_TITLE = "KEVO v.1.1"
# Roles that only draw: a screen reader has nothing to read from them.
DRAWING_ROLES = {pyatspi.ROLE_IMAGE, pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL,
                 pyatspi.ROLE_UNKNOWN}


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


def top_level(app, name):
    return wait_for(lambda: next(
        (node for node in app if node is not None and node.name == name), None))


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def has_state(node, state):
    return node.getState().contains(state)


def option_state(node):
    if not has_state(node, pyatspi.STATE_SENSITIVE):
        return "absent"
    return "on" if has_state(node, pyatspi.STATE_CHECKED) else "off"


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def run_action(node, wanted):
    names = action_names(node)
    if wanted not in names:
        return f"{node.name} has no action {wanted}, only {names}"
    node.queryAction().doAction(names.index(wanted))
    return None


def by_role(nodes, role):
    return [node for node in nodes if node.getRole() == role]


def tree_problems(window, what):
    """Every node named, on one line, and none that only draws."""
    problems = []
    for node in descendants(window):
        label = f"a {node.getRoleName()} of {what}"
        if not node.name:
            problems.append(f"{label} has no name")
        elif "\r" in node.name or "\n" in node.name:
            problems.append(f"{label} is named {node.name!r}, over several lines")
        if node.getRole() in DRAWING_ROLES:
            problems.append(f"{label} {node.name!r} only draws")
    return problems


def check_card(app, expected_links):
    card = top_level(app, "About")
    if card is None:
        return ["the About button's Press action showed no About card"]
    problems = []
    if card.getRole() != pyatspi.ROLE_DIALOG:
        problems.append(f"the About card is a {card.getRoleName()}, not a dialog")
    nodes = list(descendants(card))
    problems += tree_problems(card, "the About card")
    titles = [node.name for node in nodes].count(CARD_TITLE)
    if titles != 1:
        problems.append(f"the About card reads {CARD_TITLE!r} {titles} times")
    links = by_role(nodes, pyatspi.ROLE_LINK)
    if sorted(link.name for link in links) != sorted(expected_links):
        problems.append(f"links {[link.name for link in links]}, expected {expected_links}")
    for link in links:
        if "Press" not in action_names(link) or not has_state(link, pyatspi.STATE_FOCUSABLE):
            problems.append(f"the link {link.name} cannot be pressed or reached")
    close = next((node for node in by_role(nodes, pyatspi.ROLE_PUSH_BUTTON)
                  if node.name == "Close"), None)
    if close is None:
        return problems + ["the About card has no Close button"]
    problem = run_action(close, "Press")
    if problem:
        return problems + [problem]
    if not wait_for(lambda: top_level(app, "About") is None or
                    not has_state(card, pyatspi.STATE_SHOWING)):
        problems.append("the About card stayed after its Close action")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--option", action="append", default=[], metavar="NAME=STATE")
    parser.add_argument("--button", action="append", default=[], metavar="NAME")
    parser.add_argument("--text", metavar="NAME")
    parser.add_argument("--link", action="append", default=[], metavar="NAME")
    parser.add_argument("--toggle", metavar="NAME")
    parser.add_argument("--press", action="append", default=[], metavar="NAME")
    arguments = parser.parse_args(argv)
    expected_options = [tuple(option.rsplit("=", 1)) for option in arguments.option]

    app = application("kevo")
    if app is None:
        print("FAIL: no application kevo on the accessibility bus", file=sys.stderr)
        return 1
    window = top_level(app, "KEVO")
    if window is None:
        print("FAIL: kevo shows no window KEVO on the bus", file=sys.stderr)
        return 1

    problems = []
    if window.getRole() != pyatspi.ROLE_FRAME:
        problems.append(f"the main window is a {window.getRoleName()}, not a frame")
    nodes = list(descendants(window))
    problems += tree_problems(window, "the main window")
    boxes = by_role(nodes, pyatspi.ROLE_CHECK_BOX)
    options = [(box.name, option_state(box)) for box in boxes]
    if options != expected_options:
        problems.append(f"options {options}, expected {expected_options}")
    option_names = {box.name for box in boxes}
    repeated = [node.name for node in nodes
                if node.name in option_names and node.getRole() != pyatspi.ROLE_CHECK_BOX]
    if repeated:
        problems.append(f"options read twice: {repeated}")
    pushed = by_role(nodes, pyatspi.ROLE_PUSH_BUTTON)
    buttons = sorted(node.name for node in pushed)
    if buttons != sorted(arguments.button):
        problems.append(f"buttons {buttons}, expected {sorted(arguments.button)}")
    texts = by_role(nodes, pyatspi.ROLE_TEXT)
    if arguments.text is not None:
        if [text.name for text in texts] != [arguments.text]:
            problems.append(f"text boxes {[text.name for text in texts]}, "
                            f"expected {[arguments.text]}")
        for text in texts:
            if has_state(text, pyatspi.STATE_EDITABLE) or \
                    not has_state(text, pyatspi.STATE_READ_ONLY):
                problems.append(f"the text box {text.name} is not read-only")

    by_name = {node.name: node for node in boxes + pushed}
    if arguments.toggle and not problems:
        box = by_name[arguments.toggle]
        before = option_state(box)
        problem = run_action(box, "Toggle")
        if problem:
            problems.append(problem)
        elif not wait_for(lambda: option_state(box) != before):
            problems.append(f"{arguments.toggle} stayed {before} after its Toggle action")
    for pressed in arguments.press:
        if problems:
            break
        problem = run_action(by_name[pressed], "Press")
        if problem:
            problems.append(problem)
        elif pressed == ABOUT_BUTTON:
            problems += check_card(app, arguments.link)

    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
