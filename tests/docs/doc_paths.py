#!/usr/bin/env python3
"""Fails when a guide names a file or folder of the source tree that is not there, or a
picture that the pictures' script does not make.

Usage: doc_paths.py SOURCE_DIR [--pictures SCRIPT] DOCUMENT...

A path is a word in `backticks` (from the top of the tree) or a link target (from its
document's folder) whose first part is a top-level folder or
file of the source tree (so `core/text.h` and `script/bench` are checked, `build/ci` and
`sb_micro` are not). Words with <placeholders>, wildcards or variables are patterns, not
paths. Fenced code blocks are skipped: they show commands and their output.

With --pictures, SCRIPT --list names the pictures of docs/ that it makes from a build: every
.png a guide names, and every .png in docs/, must be one of them, so each picture can be made
again from the current build.
"""
import os
import re
import subprocess
import sys

INLINE = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s#]+)")
PATTERN = re.compile(r"[<>*{}$?\[\]|]")


def candidates(text):
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            continue
        for span in INLINE.findall(line):
            for word in span.split():
                yield number, word, False
        for target in LINK.findall(line):
            if "://" not in target:
                yield number, target, True


def main():
    source = sys.argv[1]
    documents = sys.argv[2:]
    script = None
    if documents[:1] == ["--pictures"]:
        script, documents = documents[1], documents[2:]
    roots = {e for e in os.listdir(source) if e not in ("build", ".git")}
    missing = 0
    named = []  # (document, line, picture) of every .png the guides name
    for document in documents:
        base = os.path.dirname(os.path.relpath(document, source))
        with open(document, encoding="utf-8") as f:
            text = f.read()
        for number, word, link in candidates(text):
            word = word.rstrip(".,:;)")
            word = re.sub(r":\d+$", "", word)  # file:line
            if not word or PATTERN.search(word) or word.startswith("-"):
                continue
            # A link is relative to its document, as a browser follows it; a word in backticks
            # names a path from the top of the tree, unless it starts with ./ or ../.
            relative = (os.path.normpath(os.path.join(base, word))
                        if link or word.startswith(("./", "../")) else word)
            first = relative.split("/")[0]
            if first not in roots or ("/" not in relative and not os.path.splitext(relative)[1]):
                continue
            if relative.endswith(".png"):
                named.append((os.path.relpath(document, source), number, relative))
            if not os.path.exists(os.path.join(source, relative)):
                print(f"{os.path.relpath(document, source)}:{number}: no such path: {word}")
                missing += 1
    if script:
        listed = subprocess.run(["bash", os.path.join(source, script), "--list"],
                                capture_output=True, text=True, check=True).stdout.split()
        made = {"docs/" + picture for picture in listed}
        for document, number, picture in named:
            if picture not in made:
                print(f"{document}:{number}: {picture} is not made by {script}")
                missing += 1
        for picture in sorted(os.listdir(os.path.join(source, "docs"))):
            if picture.endswith(".png") and "docs/" + picture not in made:
                print(f"docs/{picture}: not made by {script}")
                missing += 1
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
