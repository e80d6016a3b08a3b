#!/usr/bin/env python3
"""kevo-cli tested through the real program, on files generated in a temporary folder.

    kevo_cli_test.py --version V [--man PAGE --completion FILE] -- PROGRAM [ARGUMENT...]

PROGRAM with its arguments starts kevo-cli: the Linux binary, or a Windows one behind its
emulator (wine). Each run starts in the test's folder and names the files relatively, which both
the Linux and the Windows program resolve there. The man page and the completion file are checked
where they are built (not for Windows).
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

# The fifteen keys in the order the simulator writes them.
KEYS = [
    "Immortal", "CrashRecovery", "CivTraffic", "UnlimitedFuel", "UnlimitedWeapons",
    "EasyFlight", "EasyRadar", "RadioAssist", "ExternalLabels", "ExternalView", "AwacsView",
    "AircraftSwitching", "PadLock", "MiniHUD", "AwacsViewFilter",
]

# The seventeen options in the window's order, each with its key (and bit, for the map filter).
OPTIONS = [
    ("external-view", "ExternalView", None),
    ("map-view", "AwacsView", None),
    ("aircraft-switching", "AircraftSwitching", None),
    ("external-labels", "ExternalLabels", None),
    ("map-my-plane", "AwacsViewFilter", 0),
    ("map-allied-units", "AwacsViewFilter", 1),
    ("map-enemy-units", "AwacsViewFilter", 2),
    ("civil-transport", "CivTraffic", None),
    ("pad-lock", "PadLock", None),
    ("crash-recovery", "CrashRecovery", None),
    ("unlimited-fuel", "UnlimitedFuel", None),
    ("unlimited-weapons", "UnlimitedWeapons", None),
    ("radio-assist", "RadioAssist", None),
    ("easy-flight", "EasyFlight", None),
    ("easy-radar", "EasyRadar", None),
    ("immortal", "Immortal", None),
    ("mini-hud", "MiniHUD", None),
]
NAMES = [name for name, _, _ in OPTIONS]

CONFIG = argparse.Namespace()


def chain(digits, left_out=()):
    """A small mission: the fifteen keys in order, key i carrying digits[i], some left out."""
    assert len(digits) == len(KEYS)
    lines = [b"[MAIN]", b"  MAP Bessarabia/load.ini", b"[season]", b"  Year 1943", b"[Mods]"]
    for key, digit in zip(KEYS, digits):
        if key not in left_out:
            lines.append(b"  " + key.encode() + b" =" + digit.encode())
    return b"\n".join(lines + [b"[Wing]", b"  r0100", b""])


def with_digits(digits, **changed):
    """The same file as chain(digits), with the named keys' digits replaced."""
    digits = list(digits)
    for key, digit in changed.items():
        digits[KEYS.index(key)] = digit
    return chain("".join(digits))


def expected_options(digits, left_out=()):
    """What show reports of chain(digits, left_out), as kevo reads it."""
    options = {}
    for name, key, bit in OPTIONS:
        if key in left_out:
            options[name] = "absent"
            continue
        digit = digits[KEYS.index(key)]
        if bit is None:
            options[name] = "on" if digit == "1" else "off"
        else:
            options[name] = "on" if int(digit) >> bit & 1 else "off"
    return options


class CliTestCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kevo-cli-test-")
        self.addCleanup(shutil.rmtree, self.folder)

    def write(self, name, data):
        path = os.path.join(os.fsencode(self.folder), os.fsencode(name))
        with open(path, "wb") as out:
            out.write(data)
        return name

    def read(self, name):
        with open(os.path.join(os.fsencode(self.folder), os.fsencode(name)), "rb") as file:
            return file.read()

    def stamp(self, name):
        return os.stat(os.path.join(os.fsencode(self.folder), os.fsencode(name))).st_mtime_ns

    def run_raw(self, *arguments, locale="C.UTF-8", **how):
        """Runs kevo-cli in the test's folder: (exit status, stdout bytes, stderr bytes), each
        CR LF of the Windows program's text as LF. The locale is also what wine takes the Windows
        code page from; how goes to subprocess.run (the output captured unless it says else)."""
        environment = dict(os.environ, LANG=locale, LC_ALL=locale, WINEDEBUG="-all")
        how.setdefault("stdout", subprocess.PIPE)
        done = subprocess.run(
            CONFIG.program + [os.fsencode(a) for a in arguments],
            cwd=self.folder, env=environment, stderr=subprocess.PIPE, timeout=120, **how)
        out = (done.stdout or b"").replace(b"\r\n", b"\n")
        return done.returncode, out, done.stderr.replace(b"\r\n", b"\n")

    def run_cli(self, *arguments, locale="C.UTF-8"):
        """Runs kevo-cli in the test's folder: (exit status, stdout bytes, stderr text)."""
        status, out, err = self.run_raw(*arguments, locale=locale)
        return status, out, err.decode("utf-8", "replace")

    def run_json(self, *arguments):
        status, out, err = self.run_cli(*arguments)
        return status, json.loads(out.decode("utf-8")), err


ALL_OFF = "0" * 15
MIXED = "100110100101106"


class ShowTest(CliTestCase):
    def test_json_rows(self):
        rows = [
            ("all keys", MIXED, ()),
            ("all keys on", "111111111111117", ()),
            ("missing keys", ALL_OFF, ("CrashRecovery", "CivTraffic", "MiniHUD", "AwacsViewFilter")),
            ("values two to nine and a map filter of five", "234567892345675", ()),
            ("map filter five alone on", "000000000000005", ()),
        ]
        for name, digits, left_out in rows:
            with self.subTest(name):
                self.write("m.mis", chain(digits, left_out))
                status, document, err = self.run_json("show", "--json", "m.mis")
                self.assertEqual(status, 0, err)
                self.assertEqual(err, "")
                self.assertEqual(document,
                                 [{"file": "m.mis", "options": expected_options(digits, left_out)}])
                self.assertEqual(list(document[0]["options"]), NAMES, "the window's order")

    def test_broken_chain(self):
        # Without CrashRecovery the next 13-byte key met is UnlimitedFuel, and CivTraffic never;
        # a chain cut after Immortal holds Immortal alone.
        self.write("gap.mis", chain("1" * 15, ("CrashRecovery",)))
        self.write("cut.trk", b"\nImmortal =1 then nothing but CivTraffic =1\n")
        status, document, err = self.run_json("show", "--json", "gap.mis", "cut.trk")
        self.assertEqual(status, 0, err)
        gap = expected_options("1" * 15, ("CrashRecovery", "CivTraffic"))
        cut = {name: "absent" for name in NAMES}
        cut["immortal"] = "on"
        self.assertEqual([f["options"] for f in document], [gap, cut])

    def test_text_table_is_aligned_in_the_windows_order(self):
        self.write("a.mis", chain(MIXED))
        self.write("b.mis", chain(ALL_OFF, ("AwacsViewFilter",)))
        status, out, err = self.run_cli("show", "a.mis", "b.mis")
        self.assertEqual(status, 0, err)
        blocks = out.decode().split("\n\n")
        self.assertEqual(len(blocks), 2)
        for block, file, digits, left_out in [(blocks[0], "a.mis", MIXED, ()),
                                              (blocks[1], "b.mis", ALL_OFF, ("AwacsViewFilter",))]:
            lines = block.strip("\n").split("\n")
            self.assertEqual(lines[0], file)
            rows = [line.split() for line in lines[1:]]
            self.assertEqual(rows, [[n, v] for n, v in expected_options(digits, left_out).items()])
            columns = {line.rindex(" ") for line in lines[1:]}
            self.assertEqual(len(columns), 1, "values start in one column")

    def test_unreadable_value_is_shown_off_with_a_warning(self):
        self.write("x.mis", chain("x00000000000009"))
        status, document, err = self.run_json("show", "--json", "x.mis")
        self.assertEqual(status, 0, err)
        self.assertEqual(document[0]["options"]["immortal"], "off")
        self.assertEqual(document[0]["options"]["map-my-plane"], "off")
        warned = sorted(line.split(": ")[2] for line in err.splitlines())
        self.assertEqual(warned, ["immortal", "map-allied-units", "map-enemy-units", "map-my-plane"])
        self.assertTrue(all(line.startswith("kevo-cli: x.mis: ") for line in err.splitlines()))


class SetTest(CliTestCase):
    # (name, file digits, changes, digits after, changed, already, absent, left out)
    ROWS = [
        ("one option on", ALL_OFF, ["immortal=on"], with_digits(ALL_OFF, Immortal="1"),
         {"immortal": "on"}, {}, [], ()),
        ("several at once", MIXED, ["immortal=off", "mini-hud=on", "map-view=off", "pad-lock=on"],
         with_digits(MIXED, Immortal="0", MiniHUD="1"), {"immortal": "off", "mini-hud": "on"},
         {"map-view": "off", "pad-lock": "on"}, [], ()),
        # A save writes every digit the file holds, so 2 to 9 under an on/off key become 0; the
        # map filter 5 is bits 0 and 2, and stays 5 unless a map option changes.
        ("values two to nine", "234567892345675", ["immortal=on"],
         chain("100000000000005"), {"immortal": "on"}, {}, [], ()),
        ("map filter of five gains allied units", "000000000000005", ["map-allied-units=on"],
         with_digits(ALL_OFF, AwacsViewFilter="7"), {"map-allied-units": "on"}, {}, [], ()),
        ("map filter of five loses my plane", "000000000000005",
         ["map-my-plane=off", "map-enemy-units=on"], with_digits(ALL_OFF, AwacsViewFilter="4"),
         {"map-my-plane": "off"}, {"map-enemy-units": "on"}, [], ()),
    ]

    def test_rows_change_exactly_the_value_digits(self):
        for name, digits, changes, after, changed, already, absent, left_out in self.ROWS:
            with self.subTest(name):
                self.write("m.mis", chain(digits, left_out))
                status, document, err = self.run_json("set", "--json", *changes, "m.mis")
                self.assertEqual(status, 0, err)
                self.assertEqual(self.read("m.mis"), after)
                result = document[0]
                self.assertEqual(result["changed"], changed)
                self.assertEqual(result["already"], already)
                self.assertEqual(result["absent"], absent)
                self.assertTrue(result["saved"])
                shown = self.run_json("show", "--json", "m.mis")[1][0]["options"]
                self.assertEqual(result["options"], shown, "set reports what the file now holds")

    def test_absent_and_already_leave_the_file_untouched(self):
        data = chain("100000000000000", ("CrashRecovery", "CivTraffic"))
        self.write("m.mis", data)
        os.utime(os.path.join(self.folder, "m.mis"), ns=(1_000_000_000, 1_000_000_000))
        status, document, err = self.run_json(
            "set", "--json", "crash-recovery=on", "immortal=on", "civil-transport=off", "m.mis")
        self.assertEqual(status, 0, err)
        self.assertEqual(document[0]["changed"], {})
        self.assertEqual(document[0]["already"], {"immortal": "on"})
        self.assertEqual(document[0]["absent"], ["crash-recovery", "civil-transport"])
        self.assertFalse(document[0]["saved"])
        self.assertEqual(self.read("m.mis"), data)
        self.assertEqual(self.stamp("m.mis"), 1_000_000_000, "the file was not even opened to write")

    def test_text_says_what_changed_what_was_so_and_what_is_absent(self):
        self.write("m.mis", chain(MIXED, ("AwacsViewFilter",)))
        status, out, err = self.run_cli("set", "immortal=off", "mini-hud=off", "map-my-plane=on",
                                        "m.mis")
        self.assertEqual(status, 0, err)
        lines = [line.split(None, 1) for line in out.decode().strip("\n").split("\n")]
        self.assertEqual(lines, [["m.mis:", "saved"], ["immortal", "on -> off"],
                                 ["mini-hud", "already off"],
                                 ["map-my-plane", "absent from this file"]])

    def test_names_and_values_in_any_letter_case(self):
        rows = [
            ("value in capitals", ["immortal=ON"], {"immortal": "on"}, {}),
            ("name in capitals", ["IMMORTAL=on"], {"immortal": "on"}, {}),
            ("both mixed", ["Immortal=On", "Mini-HUD=oN", "Pad-Lock=OFF"],
             {"immortal": "on", "mini-hud": "on"}, {"pad-lock": "off"}),
        ]
        for name, changes, changed, already in rows:
            with self.subTest(name):
                self.write("m.mis", chain(ALL_OFF))
                status, document, err = self.run_json("set", "--json", *changes, "m.mis")
                self.assertEqual(status, 0, err)
                self.assertEqual((document[0]["changed"], document[0]["already"]),
                                 (changed, already))
                self.assertEqual(self.read("m.mis"), with_digits(
                    ALL_OFF, **{KEYS[KEYS.index(key)]: "1" for n, key, _ in OPTIONS
                                if n in changed}))

    def test_dry_run_shows_the_same_and_writes_nothing(self):
        for name, digits, changes, _, changed, already, absent, left_out in self.ROWS:
            with self.subTest(name):
                data = chain(digits, left_out)
                self.write("m.mis", data)
                os.utime(os.path.join(self.folder, "m.mis"), ns=(1_000_000_000, 1_000_000_000))
                status, document, err = self.run_json("set", "--dry-run", "--json", *changes, "m.mis")
                self.assertEqual(status, 0, err)
                self.assertEqual(self.read("m.mis"), data)
                self.assertEqual(self.stamp("m.mis"), 1_000_000_000)
                self.assertEqual((document[0]["changed"], document[0]["already"],
                                  document[0]["absent"], document[0]["saved"]),
                                 (changed, already, absent, False))
                status, out, _ = self.run_cli("set", "--dry-run", *changes, "m.mis")
                self.assertEqual(out.decode().split("\n")[0], "m.mis: would be saved (dry run)")

    def test_unreadable_value_fails_the_file_and_writes_nothing(self):
        data = chain("x00000000000000")
        self.write("x.mis", data)
        self.write("good.mis", chain(ALL_OFF))
        status, document, err = self.run_json("set", "--json", "immortal=on", "x.mis", "good.mis")
        self.assertEqual(status, 1)
        self.assertEqual(self.read("x.mis"), data)
        self.assertIn("kevo-cli: x.mis: immortal: ", err)
        self.assertIn("error", document[0])
        self.assertEqual(self.read("good.mis"), with_digits(ALL_OFF, Immortal="1"))


class FailureTest(CliTestCase):
    def test_mixed_good_and_bad_files(self):
        self.write("one.mis", chain(ALL_OFF))
        self.write("two.trk", chain(ALL_OFF))
        os.mkdir(os.path.join(self.folder, "folder.mis"))
        files = ["one.mis", "missing.mis", "folder.mis", "two.trk"]
        status, document, err = self.run_json("set", "--json", "mini-hud=on", *files)
        self.assertEqual(status, 1)
        self.assertEqual([f["file"] for f in document], files)
        self.assertEqual([("error" in f) for f in document], [False, True, True, False])
        for good in ("one.mis", "two.trk"):
            self.assertEqual(self.read(good), with_digits(ALL_OFF, MiniHUD="1"))
        lines = err.splitlines()
        self.assertEqual(len(lines), 2, err)
        # The file's name, what failed, and the system's own reason after it.
        for line, file, reason in zip(lines, ["missing.mis", "folder.mis"],
                                      ["no such file: ", "not a regular file: "]):
            self.assertTrue(line.startswith(f"kevo-cli: {file}: {reason}"), line)
            self.assertGreater(len(line), len(f"kevo-cli: {file}: {reason}"), "the system's reason")
        self.assertEqual(document[1]["error"], lines[0].split(": ", 2)[2])

        status, out, err = self.run_cli("show", "missing.mis", "one.mis")
        self.assertEqual(status, 1)
        self.assertTrue(out.decode().startswith("one.mis\n"))

    def make_read_only(self, name):
        """Makes the file refuse writing, also to root, whose writes no mode stops."""
        path = os.path.join(self.folder, name)
        if os.geteuid() != 0:
            os.chmod(path, 0o444)
            return
        if subprocess.run(["chattr", "+i", path], capture_output=True).returncode != 0:
            self.skipTest("running as root, and this file system cannot make a file immutable")
        self.addCleanup(subprocess.run, ["chattr", "-i", path], check=True)

    def test_file_that_refuses_writing(self):
        data = chain(ALL_OFF)
        self.write("locked.mis", data)
        self.make_read_only("locked.mis")
        status, out, err = self.run_cli("set", "immortal=on", "locked.mis")
        self.assertEqual(status, 1)
        self.assertEqual(out, b"")
        self.assertTrue(err.startswith("kevo-cli: locked.mis: not saved: access denied: "), err)
        self.assertEqual(self.read("locked.mis"), data)
        status, document, err = self.run_json("show", "--json", "locked.mis")
        self.assertEqual((status, err), (0, ""), "a file that refuses writing still reads")
        self.assertEqual(document[0]["options"], expected_options(ALL_OFF))

    def test_usage_errors_touch_no_file(self):
        data = chain(ALL_OFF)
        rows = [
            ("unknown option name", ["set", "immortality=on", "m.mis"], "immortality"),
            ("value other than on or off", ["set", "immortal=1", "m.mis"], "on or off"),
            ("value of another word in capitals", ["set", "immortal=YES", "m.mis"], "on or off"),
            ("empty value", ["set", "immortal=", "m.mis"], "on or off"),
            ("good change after a bad one", ["set", "easy-radar=on", "pad-lock=yes", "m.mis"],
             "pad-lock=yes"),
            ("name given twice", ["set", "immortal=on", "immortal=off", "m.mis"], "twice"),
            ("no change", ["set", "m.mis"], "NAME=on"),
            ("no file for set", ["set", "immortal=on"], "no file"),
            ("no file for show", ["show"], "no file"),
            ("nothing after --", ["set", "immortal=on", "--"], "no file"),
            ("no verb", ["m.mis"], ""),
            ("nothing at all", [], ""),
            ("unknown flag", ["set", "--force", "immortal=on", "m.mis"], "--force"),
            ("dry run is for set", ["show", "--dry-run", "m.mis"], "--dry-run"),
        ]
        for name, arguments, said in rows:
            with self.subTest(name):
                self.write("m.mis", data)
                status, out, err = self.run_cli(*arguments)
                self.assertEqual(status, 2, err)
                self.assertEqual(out, b"")
                self.assertTrue(err.startswith("kevo-cli: "), err)
                self.assertIn(said, err)
                self.assertEqual(self.read("m.mis"), data)

    def test_help_and_version(self):
        for arguments, said in [(["--help"], "show"), (["set", "--help"], "mini-hud"),
                                (["show", "--help"], "--json")]:
            with self.subTest(" ".join(arguments)):
                status, out, err = self.run_cli(*arguments)
                self.assertEqual((status, err), (0, ""))
                self.assertIn("Usage: kevo-cli", out.decode())
                self.assertIn(said, out.decode())
        # Windows has no man: the manual is the text the ZIP puts beside the program.
        manual = {"posix": "See kevo-cli(1).",
                  "windows": "See kevo-cli.txt beside kevo-cli.exe."}[CONFIG.platform]
        self.assertIn(manual, self.run_cli("--help")[1].decode())
        status, out, err = self.run_cli("--version")
        self.assertEqual((status, out.decode(), err), (0, f"kevo-cli {CONFIG.version}\n", ""))


class OutputFailureTest(CliTestCase):
    """A report that cannot be written fails the run, with the reason on the error stream; the
    files are still done as asked."""

    def lose_output(self, way, *arguments):
        if way == "full disk":
            with open("/dev/full", "wb") as full:
                return self.run_raw(*arguments, stdout=full)
        if way == "closed":
            return self.run_raw(*arguments, stdout=None, preexec_fn=lambda: os.close(1))
        # The reader is gone before the first byte; with SIGPIPE ignored the write fails.
        reader, writer = os.pipe()
        os.close(reader)
        try:
            return self.run_raw(*arguments, stdout=writer,
                                preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        finally:
            os.close(writer)

    def test_lost_report_fails_the_run(self):
        commands = [
            ("show", ["show", "m.mis"], ALL_OFF),
            ("show json", ["show", "--json", "m.mis"], ALL_OFF),
            ("set", ["set", "immortal=on", "m.mis"], with_digits(ALL_OFF, Immortal="1")),
            ("set json", ["set", "--json", "immortal=on", "m.mis"],
             with_digits(ALL_OFF, Immortal="1")),
            ("help", ["--help"], ALL_OFF),
            ("a missing file besides", ["show", "gone.mis", "m.mis"], ALL_OFF),
        ]
        for way in ["full disk", "closed", "reader gone"]:
            for name, arguments, after in commands:
                with self.subTest(f"{name}, {way}"):
                    self.write("m.mis", chain(ALL_OFF))
                    status, _, err = self.lose_output(way, *arguments)
                    self.assertEqual(status, 1, err)
                    lines = err.decode("utf-8").splitlines()
                    lost = "kevo-cli: the report could not be written: "
                    self.assertTrue(lines[-1].startswith(lost), err)
                    self.assertGreater(len(lines[-1]), len(lost), "the system's reason")
                    expected = after if isinstance(after, bytes) else chain(after)
                    self.assertEqual(self.read("m.mis"), expected)


class ReasonTest(CliTestCase):
    # The failures whose reasons come from the system, with the words kevo-cli puts first, and
    # whether Windows words the reason in the code page's language (the C runtime's are English).
    ROWS = [("missing file", "gone.mis", "no such file: ", True),
            ("folder", "folder.mis", "not a regular file: ", False)]

    def test_reasons_are_utf8_whatever_the_code_page(self):
        os.mkdir(os.path.join(self.folder, "folder.mis"))
        for locale in ["C.UTF-8", "ru_RU.UTF-8"]:
            for name, file, said, localised in self.ROWS:
                with self.subTest(f"{name}, {locale}"):
                    status, out, err = self.run_raw("show", "--json", file, locale=locale)
                    self.assertEqual(status, 1)
                    line = err.decode("utf-8")  # strict: the text must be UTF-8
                    error = json.loads(out.decode("utf-8"))[0]["error"]
                    self.assertEqual(line, f"kevo-cli: {file}: {error}\n")
                    self.assertTrue(error.startswith(said), error)
                    reason = error[len(said):]
                    self.assertNotIn("\ufffd", reason)
                    if CONFIG.platform == "windows" and locale.startswith("ru") and localised:
                        # Windows speaks the code page's language: a reason in cp1251 bytes
                        # would have failed the UTF-8 above, one in Russian must be read right.
                        self.assertTrue(any("\u0400" <= c <= "\u04ff" for c in reason), reason)
                    status, out, err = self.run_raw("show", file, locale=locale)
                    self.assertEqual((status, out, err.decode("utf-8")),
                                     (1, b"", f"kevo-cli: {file}: {error}\n"))


class WildcardTest(CliTestCase):
    """Windows expands no wildcard before a program starts; kevo-cli.exe expands its own file
    arguments. On Linux the shell has done so, and what comes is a name as it stands."""

    # (name, arguments, the files shown on Windows); a name left as given fails as missing.
    ROWS = [
        ("star", ["*.mis"], ["a.mis", "b.mis"]),
        ("question mark", ["?.trk"], ["c.trk"]),
        ("in a folder", ["sub\\*.mis"], ["sub\\d.mis"]),
        ("letter case aside", ["*.MIS"], ["a.mis", "b.mis"]),
        ("beside plain names", ["c.trk", "?.mis"], ["c.trk", "a.mis", "b.mis"]),
        ("matching nothing", ["none*.mis"], []),
        # wine quotes an argument holding a blank for the command line, as a user would.
        ("quoted", ["sub dir\\*.mis"], []),
        ("wildcard in a folder", ["s?b\\d.mis"], []),
    ]

    def make_files(self):
        for file in ["a.mis", "b.mis", "c.trk"]:
            self.write(file, chain(ALL_OFF))
        for folder in ["sub", "sub dir"]:
            os.mkdir(os.path.join(self.folder, folder))
        self.write("sub/d.mis", chain(ALL_OFF))
        self.write("sub dir/e.mis", chain(ALL_OFF))

    def test_patterns(self):
        self.make_files()
        for name, arguments, on_windows in self.ROWS:
            with self.subTest(name):
                status, document, err = self.run_json("show", "--json", *arguments)
                shown = [f["file"] for f in document if "error" not in f]
                missing = [f["file"] for f in document if "error" in f]
                if CONFIG.platform == "windows":
                    expected_missing = [] if on_windows else arguments
                    self.assertEqual(shown, on_windows)
                else:
                    expected_missing = [a for a in arguments if "*" in a or "?" in a]
                    self.assertEqual(shown, [a for a in arguments if a not in expected_missing])
                self.assertEqual(missing, expected_missing)
                self.assertEqual(status, 1 if missing else 0, err)
                for file in missing:
                    self.assertIn(f"kevo-cli: {file}: no such file: ", err)

    def test_command_lines_typed_in_cmd(self):
        """The command lines as a user types them, quotes and all, through a batch file."""
        if CONFIG.platform != "windows":
            self.skipTest("cmd is Windows' own")
        rows = [
            ("unquoted", "*.mis", ["a.mis", "b.mis"], []),
            ("quoted", '"*.mis"', [], ["*.mis"]),
            ("folder quoted, pattern not", '"sub dir"\\*.mis', ["sub dir\\e.mis"], []),
            ("folder and pattern quoted", '"sub dir\\*.mis"', [], ["sub dir\\*.mis"]),
            ("one of two quoted", '"?.trk" ?.trk', ["c.trk"], ["?.trk"]),
        ]
        self.make_files()
        program = "Z:" + os.path.abspath(CONFIG.program[-1]).replace("/", "\\")
        for name, typed, shown, missing in rows:
            with self.subTest(name):
                self.write("run.bat", f'@"{program}" show --json {typed}\r\n'.encode())
                done = subprocess.run(CONFIG.program[:-1] + ["cmd", "/c", "run.bat"],
                                      cwd=self.folder, capture_output=True, timeout=120,
                                      env=dict(os.environ, WINEDEBUG="-all"))
                document = json.loads(done.stdout.decode("utf-8"))
                self.assertEqual([f["file"] for f in document if "error" not in f], shown)
                self.assertEqual([f["file"] for f in document if "error" in f], missing)
                self.assertEqual(done.returncode, 1 if missing else 0)

    def test_set_through_a_pattern(self):
        if CONFIG.platform != "windows":
            self.skipTest("the shell expands patterns away from Windows")
        for file in ["a.mis", "b.mis", "c.trk"]:
            self.write(file, chain(ALL_OFF))
        status, out, err = self.run_cli("set", "immortal=on", "*.mis")
        self.assertEqual(status, 0, err)
        self.assertEqual([line for line in out.decode().split("\n") if line.endswith("saved")],
                         ["a.mis: saved", "b.mis: saved"])
        for file, digits in [("a.mis", with_digits(ALL_OFF, Immortal="1")),
                             ("b.mis", with_digits(ALL_OFF, Immortal="1")),
                             ("c.trk", chain(ALL_OFF))]:
            self.assertEqual(self.read(file), digits)

    def test_set_through_a_pattern_past_max_path(self):
        """Windows lists and opens a folder that deep only by the long form of its path; the names
        shown are the ones the pattern gave."""
        if CONFIG.platform != "windows":
            self.skipTest("the shell expands patterns away from Windows")
        folders = [letter * 60 for letter in "abcde"]
        os.makedirs(os.path.join(self.folder, *folders))
        for file in ["a.mis", "b.mis"]:
            self.write(os.path.join(*folders, file), chain(ALL_OFF))
        deep = "\\".join(folders)
        status, out, err = self.run_cli("set", "immortal=on", deep + "\\*.mis")
        self.assertEqual(status, 0, err)
        self.assertEqual([line for line in out.decode().split("\n") if line.endswith("saved")],
                         [f"{deep}\\a.mis: saved", f"{deep}\\b.mis: saved"])
        for file in ["a.mis", "b.mis"]:
            self.assertEqual(self.read(os.path.join(*folders, file)),
                             with_digits(ALL_OFF, Immortal="1"))


class FileNameTest(CliTestCase):
    def names(self):
        names = ["миссия.mis", "Trénink 1943.trk", "空戦.mis", "flight 🛩.trk"]
        if CONFIG.platform == "posix":
            # Linux allows any bytes but '/' and NUL in a name.
            names += [b"bad \xff\xfe.mis", b"latin1 \xe9t\xe9.trk"]
        return names

    def test_any_name_shows_and_sets(self):
        for name in self.names():
            with self.subTest(repr(name)):
                self.write(name, chain(ALL_OFF))
                status, out, err = self.run_cli("set", "immortal=on", name)
                self.assertEqual(status, 0, err)
                self.assertTrue(out.startswith(os.fsencode(name) + b": saved\n"), out)
                self.assertEqual(self.read(name), with_digits(ALL_OFF, Immortal="1"))
                status, out, err = self.run_cli("show", name)
                self.assertEqual(status, 0, err)
                self.assertTrue(out.startswith(os.fsencode(name) + b"\n"))

    def test_control_characters_in_a_name_are_escaped(self):
        rows = [
            ("line feed faking a line", "m.mis\n  immortal            on", "m.mis\\x0a  immortal            on"),
            ("carriage return and tab", "a\rb\tc.mis", "a\\x0db\\x09c.mis"),
            ("terminal escape", "\x1b[2Jred.mis", "\\x1b[2Jred.mis"),
            ("delete", "del\x7f.trk", "del\\x7f.trk"),
            ("C1 control in UTF-8", "csi\u009b2J.mis", "csi\\xc2\\x9b2J.mis"),
        ]
        for name, file, printed in rows:
            with self.subTest(name):
                # Windows names hold no control character: there only the missing file's line.
                if CONFIG.platform == "posix":
                    self.write(file, chain(ALL_OFF))
                    status, out, err = self.run_cli("show", file)
                    self.assertEqual(status, 0, err)
                    self.assertEqual(out.decode().split("\n")[0], printed)
                    self.assertEqual(len(out.decode().split("\n")), 2 + len(NAMES))
                    status, out, err = self.run_cli("set", "immortal=on", file)
                    self.assertEqual(out.decode().split("\n")[0], printed + ": saved")
                    status, document, err = self.run_json("show", "--json", file)
                    self.assertEqual(document[0]["file"], file, "JSON keeps the name as it is")
                status, out, err = self.run_cli("show", "gone " + file)
                self.assertEqual(status, 1)
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertTrue(err.startswith(f"kevo-cli: gone {printed}: no such file: "), err)

    def test_json_of_any_name_is_valid_and_keeps_the_bytes(self):
        names = self.names()
        for name in names:
            self.write(name, chain(MIXED))
        status, out, err = self.run_cli("show", "--json", *names)
        self.assertEqual(status, 0, err)
        document = json.loads(out.decode("utf-8"))  # strict: the text must be UTF-8
        for name, result in zip(names, document):
            raw = os.fsencode(name)
            self.assertEqual(result["file"], raw.decode("utf-8", "replace"))
            if isinstance(name, bytes):
                self.assertEqual(bytes.fromhex(result["file_hex"]), raw)
            else:
                self.assertNotIn("file_hex", result)
            self.assertEqual(result["options"], expected_options(MIXED))

    def test_names_after_the_end_of_options(self):
        for name in ["immortal=on", "-x.mis", "--json", "show"]:
            with self.subTest(name):
                self.write(name, chain(ALL_OFF))
                status, out, err = self.run_cli("set", "mini-hud=on", "--", name)
                self.assertEqual(status, 0, err)
                self.assertEqual(self.read(name), with_digits(ALL_OFF, MiniHUD="1"))
                status, document, err = self.run_json("show", "--json", "--", name)
                self.assertEqual((status, document[0]["file"]), (0, name), err)


class InstalledTextTest(CliTestCase):
    def setUp(self):
        if not CONFIG.completion:
            self.skipTest("the man page and the completion are built for Linux only")
        super().setUp()

    def complete(self, line):
        """The words bash completion offers at the end of the line."""
        script = f"""
            source /usr/share/bash-completion/bash_completion
            source {CONFIG.completion}
            compopt() {{ :; }}
            COMP_LINE={line!r}; COMP_POINT=${{#COMP_LINE}}
            read -ra COMP_WORDS <<< "$COMP_LINE"
            [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
            COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
            _kevo_cli kevo-cli
            printf '%s\\n' "${{COMPREPLY[@]}}"
        """
        done = subprocess.run(["bash", "-c", script], cwd=self.folder, capture_output=True,
                              text=True, check=True)
        return sorted(word for word in done.stdout.split("\n") if word)

    def test_completion(self):
        self.write("a.mis", b"")
        self.write("b.trk", b"")
        self.write("notes.txt", b"")
        rows = [
            ("kevo-cli ", ["--help", "--version", "set", "show"]),
            ("kevo-cli s", ["set", "show"]),
            ("kevo-cli show ", ["a.mis", "b.trk"]),
            ("kevo-cli set --d", ["--dry-run"]),
            ("kevo-cli set m", ["map-allied-units=", "map-enemy-units=", "map-my-plane=",
                                "map-view=", "mini-hud="]),
            ("kevo-cli set immortal=o", ["immortal=off", "immortal=on"]),
            ("kevo-cli set immortal=on ", sorted(["a.mis", "b.trk"] + [n + "=" for n in NAMES])),
            ("kevo-cli set immortal=on -- ", ["a.mis", "b.trk"]),
        ]
        for line, words in rows:
            with self.subTest(line):
                self.assertEqual(self.complete(line), words)

    def test_man_page_and_completion_know_every_name(self):
        with open(CONFIG.completion) as file:
            completion = file.read()
        listed = completion.split('local names="')[1].split('"')[0].split()
        self.write("m.mis", chain(ALL_OFF))
        program_names = list(self.run_json("show", "--json", "m.mis")[1][0]["options"])
        self.assertEqual(listed, program_names)
        with open(CONFIG.man) as file:
            page = file.read()
        in_page = [line[3:] for line in page.split(".SH OPTION NAMES")[1].split(".SH")[0]
                   .splitlines() if line.startswith(".B ")]
        self.assertEqual(in_page, program_names)
        self.assertIn(f'"KEVO {CONFIG.version}"', page)

    def test_man_page_formats_without_warnings(self):
        done = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", CONFIG.man],
                              capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stderr), (0, ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--platform", choices=["posix", "windows"], required=True)
    parser.add_argument("--man")
    parser.add_argument("--completion")
    parser.add_argument("program", nargs="+")
    arguments, rest = parser.parse_known_args()
    vars(CONFIG).update(vars(arguments))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


class SaveRuleTest(CliTestCase):
    """What a save writes, by the byte the file holds: the same rule as the window's save."""

    @staticmethod
    def boolean_row(digit, value):
        """set immortal=VALUE over an Immortal holding DIGIT: (byte after, changed, already)."""
        want = "1" if value == "on" else "0"
        return want, digit != want

    # (name, file digits, change, Immortal's and the map filter's digits after, saved)
    def rows(self):
        rows = []
        for digit in "0123456789":
            for value in ("off", "on"):
                after, saves = self.boolean_row(digit, value)
                rows.append((f"Immortal {digit} set {value}", digit + "0" * 14,
                             f"immortal={value}", after + "0", saves))
        for digit in "01234567":
            after = str(int(digit) | 1)
            rows.append((f"map filter {digit} gains my plane", "0" * 14 + digit, "map-my-plane=on",
                         "0" + after, after != digit))
        # A map filter of 8 or 9 is no value of the map options: a save for another option keeps
        # the byte, as the window keeps its grey options' byte.
        for digit in "89":
            rows.append((f"map filter {digit} stays", "0" * 14 + digit, "immortal=on", "1" + digit,
                         True))
        # Nor is a letter a value of Immortal's.
        rows.append(("Immortal x stays", "x" + "0" * 14, "civil-transport=on", "x0", True))
        return rows

    def test_rule_table(self):
        for name, digits, change, after, saves in self.rows():
            with self.subTest(name):
                self.write("m.mis", chain(digits))
                status, document, err = self.run_json("set", "--json", change, "m.mis")
                self.assertEqual(status, 0, err)
                expected = list(digits)
                expected[0], expected[14] = after[0], after[1]
                if change == "civil-transport=on":
                    expected[KEYS.index("CivTraffic")] = "1"
                self.assertEqual(self.read("m.mis"), chain("".join(expected)))
                self.assertEqual(document[0]["saved"], saves)
                option = change.split("=")[0]
                self.assertEqual(option in document[0]["already"], not saves)

    def test_text_tells_a_digit_rewritten_without_a_change_of_state(self):
        rows = [
            ("2 to 9 read as off, written as 0", "5", "immortal=off",
             "off -> off (its digit becomes 0)"),
            ("2 to 9 read as off, set on", "7", "immortal=on", "off -> on"),
            ("1 set off", "1", "immortal=off", "on -> off"),
        ]
        for name, digit, change, said in rows:
            with self.subTest(name):
                self.write("m.mis", chain(digit + "0" * 14))
                status, out, err = self.run_cli("set", change, "m.mis")
                self.assertEqual(status, 0, err)
                lines = [line.split(None, 1) for line in out.decode().strip("\n").split("\n")]
                self.assertEqual(lines, [["m.mis:", "saved"], ["immortal", said]])

    def test_unreadable_map_filter_refuses_a_map_option(self):
        for digit in "89":
            with self.subTest(digit):
                data = chain("0" * 14 + digit)
                self.write("m.mis", data)
                status, _, err = self.run_cli("set", "map-my-plane=on", "m.mis")
                self.assertEqual(status, 1)
                self.assertIn("map-my-plane", err)
                self.assertEqual(self.read("m.mis"), data)

    def test_value_past_the_end_is_not_written(self):
        data = chain(ALL_OFF, ("AwacsViewFilter",)) + b"  AwacsViewFilter"
        self.write("m.mis", data)
        status, _, err = self.run_cli("set", "immortal=on", "m.mis")
        self.assertEqual(status, 0, err)
        after = self.read("m.mis")
        self.assertEqual(len(after), len(data))
        self.assertEqual(after, data.replace(b"Immortal =0", b"Immortal =1"))


if __name__ == "__main__":
    main()
