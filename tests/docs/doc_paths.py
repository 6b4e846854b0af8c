#!/usr/bin/env python3
"""Fails when a guide names a file or folder of the source tree that is not there.

Usage: doc_paths.py SOURCE_DIR DOCUMENT...

A path is a word in `backticks` or a link target whose first part is a top-level folder or
file of the source tree (so `core/text.h` and `script/bench` are checked, `build/ci` and
`sb_micro` are not). Words with <placeholders>, wildcards or variables are patterns, not
paths. Fenced code blocks are skipped: they show commands and their output.
"""
import os
import re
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
                yield number, word
        for target in LINK.findall(line):
            if "://" not in target:
                yield number, target


def main():
    source = sys.argv[1]
    roots = {e for e in os.listdir(source) if e not in ("build", ".git")}
    missing = 0
    for document in sys.argv[2:]:
        base = os.path.dirname(os.path.relpath(document, source))
        with open(document, encoding="utf-8") as f:
            text = f.read()
        for number, word in candidates(text):
            word = word.rstrip(".,:;)")
            word = re.sub(r":\d+$", "", word)  # file:line
            if not word or PATTERN.search(word) or word.startswith("-"):
                continue
            relative = os.path.normpath(os.path.join(base, word)) if word.startswith(("./", "../")) else word
            first = relative.split("/")[0]
            if first not in roots or ("/" not in relative and not os.path.splitext(relative)[1]):
                continue
            if not os.path.exists(os.path.join(source, relative)):
                print(f"{os.path.relpath(document, source)}:{number}: no such path: {word}")
                missing += 1
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
