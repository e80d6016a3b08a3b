#!/usr/bin/env python3
"""Gathers the licence texts of a static Qt for Windows from its source, for the Windows ZIP:

    collect_qt_notices.py QT_SOURCE OUTPUT_FOLDER DEBIAN_SOURCE_VERSION CONFIGURE_OPTION...

OUTPUT_FOLDER receives Qt's own licences as Qt ships them (LGPL-3.0-only.txt, GPL-2.0-only.txt,
GPL-3.0-only.txt, Qt-GPL-exception-1.0.txt); THIRD-PARTY.txt: for every part that Qt's modules
in the program carry (its qt_attribution.json entries), name, version, copyright, licence and
the licence text; and SOURCE.txt: where Qt's source is (Debian's qt6-base source package of
that version) and how it was configured, which the LGPL asks of a program that carries Qt.
"""
import json
import pathlib
import sys
import textwrap

QT_LICENCES = ("LGPL-3.0-only.txt", "GPL-2.0-only.txt", "GPL-3.0-only.txt",
               "Qt-GPL-exception-1.0.txt")

# The folders whose code is in the programs: the four modules KEVO links, the plugins linked in
# with them (the Windows platform, the Windows style, GIF and ICO images, the certificate-only TLS
# back end), and Qt's bundled libraries.
LINKED = ("src/corelib", "src/gui", "src/widgets", "src/network", "src/plugins/platforms/windows",
          "src/plugins/styles", "src/plugins/imageformats", "src/plugins/tls", "src/3rdparty")
# Parts in those folders that this build leaves out: configured off (OpenGL, Vulkan, JPEG), for
# other systems (forkfd is Unix's, pixman ARM's, the rest their platforms'), or build tools.
NOT_BUILT = ("src/gui/opengl", "src/gui/vulkan", "src/3rdparty/VulkanMemoryAllocator",
             "src/3rdparty/libjpeg", "src/3rdparty/forkfd", "src/3rdparty/pixman",
             "src/3rdparty/xcb", "src/3rdparty/wasm", "src/3rdparty/android",
             "src/3rdparty/gradle", "src/3rdparty/dbus-ifaces")
NOT_BUILT_IDS = ("qeventdispatcher_cf",)  # Apple's run loop


def attributions(source):
    for folder in LINKED:
        for file in sorted((source / folder).rglob("qt_attribution.json")):
            relative = file.parent.relative_to(source).as_posix()
            if any(relative == skip or relative.startswith(skip + "/") for skip in NOT_BUILT):
                continue
            # Qt's files hold line breaks inside strings, which only a lenient reader takes.
            entries = json.loads(file.read_text(encoding="utf-8"), strict=False)
            for entry in entries if isinstance(entries, list) else [entries]:
                if entry.get("Id") not in NOT_BUILT_IDS:
                    yield file.parent, entry


# A part in the public domain has no licence file: its copyright line says so.
def licence_texts(folder, entry):
    names = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if "LicenseFile" in entry else [])
    return [(folder / name).read_text(encoding="utf-8", errors="replace").strip()
            for name in names]


SOURCE_TEXT = """The Qt in kevo.exe was built from Debian's qt6-base source package, version
{version}, as apt-get source unpacks it (with Debian's patches), changed in nothing else.
That source, the Corresponding Source of this Qt, is in Debian's archive:

  apt-get source qt6-base={version}       (on Debian, with deb-src entries)
  https://snapshot.debian.org/package/qt6-base/{version_url}/

It was configured with

{options}

and built with CMake and Debian's mingw-w64 (g++-mingw-w64-x86-64-posix), with the host tools
of Debian's qt6-base-dev of the same version and the toolchain file relink\\toolchain.cmake.
The relink\\ folder beside LICENSES\\ links kevo.exe against another Qt.
"""


def main():
    source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    version = sys.argv[3]
    options = textwrap.fill(" ".join(["configure"] + sys.argv[4:]), width=76,
                            initial_indent="  ", subsequent_indent="      ",
                            break_on_hyphens=False)
    output.mkdir(parents=True, exist_ok=True)
    for name in QT_LICENCES:
        (output / name).write_bytes((source / "LICENSES" / name).read_bytes())
    parts = []
    for folder, entry in attributions(source):
        head = [entry["Name"]]
        if entry.get("Version"):
            head.append("Version " + entry["Version"])
        head.append("Used in Qt: " + entry.get("QtUsage", "").strip())
        head.append(" ".join(entry.get("Copyright", "").split()))
        head.append("Licence: " + entry["License"])
        parts.append("\n\n".join(["\n".join(head)] + licence_texts(folder, entry)))
    rule = "\n\n" + "=" * 78 + "\n\n"
    intro = ("The parts of other authors that Qt carries in kevo.exe, with their licences.\n"
             "Qt itself is under the GNU LGPL version 3 (LGPL-3.0-only.txt, beside this file).")
    (output / "SOURCE.txt").write_text(
        SOURCE_TEXT.format(version=version, version_url=version.replace("+", "%2B"),
                           options=options),
        encoding="utf-8")
    (output / "THIRD-PARTY.txt").write_text(intro + rule + rule.join(parts) + "\n",
                                            encoding="utf-8")
    print(f"{len(parts)} parts")


if __name__ == "__main__":
    main()
