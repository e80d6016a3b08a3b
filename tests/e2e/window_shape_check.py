#!/usr/bin/python3
"""The real kevo program's window on a virtual X display at 100, 150 and 200 % (Qt's scale
factor): its rounded corners are cut in the screen's own pixels, and the title strip reaches the
window's right edge.

    window_shape_check.py KEVO_BINARY OUTPUT_FOLDER

Starts its own display with xvfb-run unless KEVO_E2E_ON_DISPLAY is set, and leaves a screenshot of
the window at each scale in OUTPUT_FOLDER (kevo-window-shape@SCALE.png). A Windows build's kevo.exe
runs under wine (in the WINEPREFIX of the run), on the display wine already uses if there is one.
Exits with 77 when a tool it needs is missing.
"""

import math
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

TOOLS = ("xvfb-run", "xdotool", "import", "convert")
SCALES = (1, 1.5, 2)

# As designed: 7515 x 4365 twips, corner ellipses of 40 x 40 pixels, the title strip 465 twips
# high; 15 twips to a pixel at 100 %.
WINDOW_SIZE = (501, 291)
CORNER_DIAMETER = 40
STRIP_HEIGHT = 31
# What shows outside the window: the virtual screen's black.
SCREEN = (0, 0, 0)
WINDOW_GREY = (77, 73, 72)
# A pixel's first opaque column may lie this far from where the ideal ellipse enters that row.
TOLERANCE = 1.0
# The strip's band at the right edge continues the strip beside it.
STRIP_SHADE_TOLERANCE = 12
# The close button Image15 at 6960, 80 twips, 345 x 330: its centre, at 100 %.
CLOSE_BUTTON = (475, 16)


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def nearest(value):
    """Rounded as Qt rounds a size to the screen's pixels: halves away from zero."""
    return int(math.floor(value + 0.5))


class Shot:
    def __init__(self, path):
        size = subprocess.run(["convert", str(path), "-format", "%w %h", "info:"],
                              capture_output=True, text=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.raw = subprocess.run(["convert", str(path), "-alpha", "off", "-depth", "8", "rgb:-"],
                                  capture_output=True, check=True).stdout

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.raw[at:at + 3])


def expected_entry(radius, row):
    """Where the corner ellipse enters this row of pixels, from the window's edge: the ideal
    circle of the design's 40 pixels grown to the screen's pixels, met at the row's middle."""
    height = radius - (row + 0.5)
    return radius - math.sqrt(max(radius * radius - height * height, 0.0))


def first_opaque(shot, row, from_right):
    columns = range(shot.width - 1, -1, -1) if from_right else range(shot.width)
    for count, x in enumerate(columns):
        if shot.pixel(x, row) != SCREEN:
            return count
    return shot.width


def check_corners(shot, scale):
    diameter = nearest(CORNER_DIAMETER * scale)
    radius = diameter / 2
    corners = {"top left": (False, False), "top right": (True, False),
               "bottom left": (False, True), "bottom right": (True, True)}
    for name, (from_right, from_bottom) in corners.items():
        entries = []
        for row in range(int(radius)):
            y = shot.height - 1 - row if from_bottom else row
            entry = first_opaque(shot, y, from_right)
            entries.append(entry)
            ideal = expected_entry(radius, row)
            if abs(entry - ideal) > TOLERANCE:
                fail(f"at {scale}: the {name} corner's row {row} starts at {entry}, the "
                     f"{diameter}-pixel ellipse at {ideal:.1f} (rows: {entries})")
        print(f"{scale}: {name} corner rows start at {entries}")


def check_strip_reaches_edge(shot, scale):
    right = shot.width - 1
    inside = right - nearest(2 * scale)
    top = nearest(CORNER_DIAMETER * scale / 2)
    bottom = nearest((STRIP_HEIGHT - 1) * scale)
    for y in range(top, bottom):
        edge, beside = shot.pixel(right, y), shot.pixel(inside, y)
        if edge == WINDOW_GREY or max(abs(a - b) for a, b in zip(edge, beside)) > \
                STRIP_SHADE_TOLERANCE:
            fail(f"at {scale}: column {right} row {y} is {edge}, the strip beside it {beside}")


def is_windows(binary):
    return binary.endswith(".exe")


def run_at(binary, output_folder, scale, work):
    folder = work / f"at{scale}"
    program = folder / "program"
    program.mkdir(parents=True)
    for name in ("home", "config", "tmp", "runtime"):
        (folder / name).mkdir(mode=0o700)
    copy = program / pathlib.Path(binary).name
    shutil.copy(binary, copy)
    # Wine hands a Windows program only the variables named WINEQT_, as QT_; its temporary
    # folder and home are the prefix's own.
    if is_windows(binary):
        environment = dict(os.environ, WINEQT_SCALE_FACTOR=str(scale))
        command = ["wine", str(copy)]
    else:
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale),
                           HOME=str(folder / "home"), XDG_CONFIG_HOME=str(folder / "config"),
                           TMPDIR=str(folder / "tmp"), XDG_RUNTIME_DIR=str(folder / "runtime"))
        command = [str(copy)]
    for name in ("QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                 "QT_ENABLE_HIGHDPI_SCALING", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                 "QT_QPA_PLATFORMTHEME"):
        environment.pop(name, None)
    kevo = subprocess.Popen(command, env=environment)
    try:
        found = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible",
                                "--name", "^KEVO$"], capture_output=True, text=True)
        if found.returncode != 0:
            fail(f"at {scale}: the main window did not show")
        window = found.stdout.split()[0]
        # Let the first paint land.
        time.sleep(1)
        geometry = dict(line.split("=", 1) for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True,
            check=True).stdout.split())
        size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
        wanted = tuple(nearest(side * scale) for side in WINDOW_SIZE)
        if size != wanted:
            fail(f"at {scale}: the window is {size}, not {wanted}")
        shot_path = pathlib.Path(output_folder) / f"kevo-window-shape@{scale}.png"
        subprocess.run(["import", "-window", "root", "-crop",
                        f"{size[0]}x{size[1]}+{geometry['X']}+{geometry['Y']}", "+repage",
                        str(shot_path)], check=True)
        # Ended by its close button, so that it leaves no lock of a copy that still runs.
        subprocess.run(["xdotool", "mousemove", "--window", window,
                        *(str(nearest(point * scale)) for point in CLOSE_BUTTON), "click", "1"],
                       check=True)
        kevo.wait(timeout=20)
    finally:
        if kevo.poll() is None:
            kevo.kill()
            kevo.wait()
    shot = Shot(shot_path)
    check_corners(shot, scale)
    check_strip_reaches_edge(shot, scale)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary, output_folder = argv
    for tool in TOOLS + (("wine",) if is_windows(binary) else ()):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed", file=sys.stderr)
            return 77
    if not os.environ.get("KEVO_E2E_ON_DISPLAY") and not (is_windows(binary) and
                                                          os.environ.get("DISPLAY")):
        return subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", sys.executable,
                               __file__, *argv],
                              env=dict(os.environ, KEVO_E2E_ON_DISPLAY="1")).returncode
    pathlib.Path(output_folder).mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for scale in SCALES:
            run_at(binary, output_folder, scale, pathlib.Path(work))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
