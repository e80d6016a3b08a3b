#!/usr/bin/env python3
"""Gathers the licence texts of a static Qt for Windows from its source, for the Windows ZIP:

    collect_qt_notices.py QT_SOURCE OUTPUT_FOLDER

OUTPUT_FOLDER receives Qt's own licences as Qt ships them (LGPL-3.0-only.txt, GPL-2.0-only.txt,
GPL-3.0-only.txt, Qt-GPL-exception-1.0.txt) and THIRD-PARTY.txt: for every part that Qt's
modules in the program carry (its qt_attribution.json entries), name, version, copyright,
licence and the licence text.
"""
import json
import pathlib
import sys

QT_LICENCES = ("LGPL-3.0-only.txt", "GPL-2.0-only.txt", "GPL-3.0-only.txt",
               "Qt-GPL-exception-1.0.txt")

# The folders whose code is in the programs: the four modules KEVO links, the Windows platform
# and style plugins, and Qt's bundled libraries.
LINKED = ("src/corelib", "src/gui", "src/widgets", "src/network", "src/plugins/platforms/windows",
          "src/plugins/styles", "src/3rdparty")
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


def main():
    source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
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
    (output / "THIRD-PARTY.txt").write_text(intro + rule + rule.join(parts) + "\n",
                                            encoding="utf-8")
    print(f"{len(parts)} parts")


if __name__ == "__main__":
    main()
