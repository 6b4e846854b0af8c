#!/usr/bin/env python3
"""Fails when the user's guide and its translation have drifted apart: each must have the
same sections (## and ###, in the same order, by count) and show the same pictures, so a
section or a picture added to one guide and forgotten in the other is caught."""
import re
import sys


def outline(path):
    levels, pictures = [], []
    fenced = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fenced = not fenced
            if fenced:
                continue
            m = re.match(r"(#{2,3}) ", line)
            if m:
                levels.append(len(m.group(1)))
            pictures += re.findall(r"!\[[^\]]*\]\(([^)]+\.png)\)", line)
    return levels, pictures


def main():
    first, second = sys.argv[1], sys.argv[2]
    a, b = outline(first), outline(second)
    failed = False
    if a[0] != b[0]:
        print(f"{second}: sections {b[0]} where {first} has {a[0]}")
        failed = True
    if a[1] != b[1]:
        print(f"{second}: pictures {b[1]} where {first} has {a[1]}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
