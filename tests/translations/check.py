#!/usr/bin/env python3
"""Checks the program's translations: lupdate, run on copies of the .ts files, would change
none of them (no text of the sources is missing from the files, none left over), and every
text of the translated languages has a finished translation. The source language's file
(sourcelanguage == language) lists the texts and needs none.

Usage: check.py LUPDATE SOURCES TS_FILE... [-- LUPDATE_OPTION...]
SOURCES is a list of source files, or the lupdate project that CMake's qt_add_lupdate writes
(a .cmake file: made into lupdate's .json with CMAKE and GENERATOR given in the environment as
SB_CMAKE and SB_LUPDATE_PROJECT_SCRIPT), so that lupdate sees what the update_translations
target shows it: the same sources with the same include folders.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def unfinished(path):
    """(context, source) of each message without a finished translation."""
    root = ET.parse(path).getroot()
    if root.get("language") == root.get("sourcelanguage"):
        return []
    found = []
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            texts = [] if translation is None else (
                [f.text for f in translation.iter("numerusform")] or [translation.text])
            kind = None if translation is None else translation.get("type")
            if translation is None or kind in ("unfinished", "obsolete", "vanished") or \
                    not all(t and t.strip() for t in texts):
                found.append((name, message.findtext("source")))
    return found


def main(argv):
    options = []
    if "--" in argv:
        options = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    lupdate, sources, *ts_files = argv
    problems = []
    with tempfile.TemporaryDirectory() as work:
        copies = []
        for ts in ts_files:
            copy = pathlib.Path(work) / pathlib.Path(ts).name
            shutil.copyfile(ts, copy)
            copies.append(copy)
        if sources.endswith(".cmake"):
            project = pathlib.Path(work) / "project.json"
            subprocess.run([os.environ["SB_CMAKE"], f"-DIN_FILE={sources}", f"-DOUT_FILE={project}",
                            "-P", os.environ["SB_LUPDATE_PROJECT_SCRIPT"]], check=True)
            source_arguments = ["-project", str(project)]
        else:
            source_arguments = ["@" + sources]
        run = subprocess.run([lupdate, *source_arguments, *options, "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr, file=sys.stderr)
            return f"lupdate failed ({run.returncode})"
        for ts, copy in zip(ts_files, copies):
            before = pathlib.Path(ts).read_text(encoding="utf-8")
            after = copy.read_text(encoding="utf-8")
            if before != after:
                added = sorted(set(after.splitlines()) - set(before.splitlines()))
                gone = sorted(set(before.splitlines()) - set(after.splitlines()))
                problems.append(f"{ts}: lupdate changes it (run the update_translations target)"
                                + "".join(f"\n  + {line.strip()}" for line in added[:20])
                                + "".join(f"\n  - {line.strip()}" for line in gone[:20]))
    for ts in ts_files:
        for context, source in unfinished(ts):
            problems.append(f"{ts}: no finished translation of {context}: {source!r}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
