#!/usr/bin/env python3
"""Fails on any header the compiler really included that cmake/layers.cmake does not allow.

Usage: include_check.py BUILD/layers.json [--deps FILE]

BUILD/layers.json is written by sb_enforce_layers(): the table's rows and the object files of
every target defined in a row's folder (tests, tools, benchmarks and fuzz targets are no row).
The headers of each object are Ninja's own record of what its compilation read (`ninja -t
deps`, from the compiler's dependency output), or those of FILE, text in that form. Each header
is mapped to the folder it lies in (symbolic links and "../" resolved, files the build makes
under the build folder's copy of a source folder count as that folder's) or, under Qt's header
folder, to its Qt module. A row may include its own folder, the folders of the libraries it
uses (and those they use), and the Qt modules of its row; a header of another folder of the
source tree, or of no row's folder, is refused. Other system headers are not judged: the
link check of cmake/layers.cmake judges those libraries.

For each refused header the compiler is asked again (-H, preprocessing only) which file
included it, so the error names that file and its line.
"""
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Table:
    def __init__(self, layers):
        self.source = os.path.realpath(layers["source"])
        self.build = os.path.realpath(layers["build"])
        self.qt = os.path.realpath(layers["qt_headers"]) if layers["qt_headers"] else None
        self.rows = {row["library"]: row for row in layers["rows"]}
        # Longest folder first: terminals/web before a folder named terminals.
        self.folders = sorted(((row["folder"], row["library"]) for row in layers["rows"]),
                              key=lambda item: -len(item[0]))
        self.library_of_object = {}
        for row in layers["rows"]:
            for obj in row["objects"]:
                if obj:
                    obj = os.path.relpath(os.path.normpath(obj), layers["build"])
                    self.library_of_object[obj] = row["library"]
        self.reach = {library: self._reach(library) for library in self.rows}
        self._owners = {}

    def _reach(self, library):
        reached, todo = set(), [library]
        while todo:
            lib = todo.pop()
            if lib not in reached:
                reached.add(lib)
                todo.extend(self.rows[lib]["uses"])
        return reached

    def _folder_of(self, relative):
        for folder, library in self.folders:
            if relative == folder or relative.startswith(folder + "/"):
                return library
        return None

    def owner(self, header):
        """('library', name, folder), ('qt', module, 'QtModule'), ('none', None, relative path)
        for a header of the source or build tree outside every row, or None when not judged."""
        if header in self._owners:
            return self._owners[header]
        path = os.path.realpath(header)
        result = None
        if self.qt and path.startswith(self.qt + "/"):
            top = os.path.relpath(path, self.qt).split("/")[0]
            if top.startswith("Qt"):
                result = ("qt", top[2:], top)
        elif path.startswith(self.build + "/"):
            relative = os.path.relpath(path, self.build)
            # Made by the build for a library: generated/<library>/<folder>/..., or beside the
            # target in the build folder's copy of its source folder (moc, resources).
            parts = relative.split("/")
            if len(parts) > 2 and parts[0] == "generated" and parts[1] in self.rows:
                relative = "/".join(parts[2:])
            library = self._folder_of(relative)
            result = ("library", library, relative) if library else ("none", None, relative)
        elif path.startswith(self.source + "/"):
            relative = os.path.relpath(path, self.source)
            library = self._folder_of(relative)
            result = ("library", library, relative) if library else ("none", None, relative)
        self._owners[header] = result
        return result

    def refusal(self, library, owner):
        """Why `library` may not include a header of `owner`, or None when it may."""
        kind, name, where = owner
        row = self.rows[library]
        if kind == "library":
            if name in self.reach[library]:
                return None
            return f"{library} may not use {name} (folder {self.rows[name]['folder']}/)"
        if kind == "qt":
            if name in row["qt"]:
                return None
            return f"{library} may not use Qt's {name}"
        return f"{library} may include only the board's libraries' folders, not {where}"

    def rule(self, library):
        row = self.rows[library]
        uses = f" USES {' '.join(row['uses'])}" if row["uses"] else ""
        return (f"cmake/layers.cmake: sb_layer({library} FOLDER {row['folder']}{uses} "
                f"QT {' '.join(row['qt'])})")

    def shown(self, path):
        path = os.path.realpath(path)
        for root in (self.build, self.source):
            if path.startswith(root + "/"):
                return os.path.relpath(path, self.source)
        if self.qt and path.startswith(self.qt + "/"):
            return os.path.relpath(path, self.qt)
        return path


def parse_deps(text):
    """{object: (valid, [source, header...])} from `ninja -t deps` output."""
    deps, current = {}, None
    for line in text.splitlines():
        if not line.strip():
            continue
        if line.startswith(" "):
            if current is not None:
                deps[current][1].append(line.strip())
            continue
        head = re.match(r"^(.*?): (#deps \d+.*\((VALID|STALE)\)|deps not found)", line)
        if head:
            current = head.group(1)
            deps[current] = (head.group(3) == "VALID", [])
    return deps


def compile_command(build, obj):
    try:
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            commands = json.load(f)
    except OSError:
        return None
    for entry in commands:
        if os.path.basename(obj).startswith(os.path.basename(entry["file"])):
            args = entry.get("arguments") or shlex.split(entry["command"])
            if "-o" in args and os.path.normpath(args[args.index("-o") + 1]) == obj:
                return entry["directory"], args
    return None


def inclusion_tree(build, obj):
    """{header: includer} as the compiler sees it now, from -H; empty when it cannot say."""
    found = compile_command(build, obj)
    if not found:
        return {}
    directory, args = found
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
        elif arg not in ("-c", "-MD", "-MMD"):
            kept.append(arg)
    source = next((a for a in reversed(kept) if not a.startswith("-")), None)
    run = subprocess.run(kept + ["-E", "-H", "-o", os.devnull], cwd=directory,
                         capture_output=True, text=True)
    parents, stack = {}, [os.path.realpath(os.path.join(directory, source))] if source else []
    for line in run.stderr.splitlines():
        match = re.match(r"^(\.+) (.*)$", line)
        if not match or not stack:
            continue
        depth = len(match.group(1))
        header = os.path.realpath(os.path.join(directory, match.group(2)))
        del stack[depth:]
        parents.setdefault(header, stack[-1])
        stack.append(header)
    return parents


def include_line(includer, header):
    """The line of `includer` that includes `header`, and how it names it."""
    try:
        with open(includer, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError:
        return None, None
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        spelled = match.group(2)
        if os.path.basename(spelled) != os.path.basename(header):
            continue
        beside = os.path.realpath(os.path.join(os.path.dirname(includer), spelled))
        if beside == header or header.endswith("/" + os.path.normpath(spelled)):
            close = ">" if match.group(1) == "<" else '"'
            return number, f"{match.group(1)}{spelled}{close}"
    return None, None


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    with open(args[0], encoding="utf-8") as f:
        layers = json.load(f)
    table = Table(layers)
    build = layers["build"]
    objects = sorted(table.library_of_object)
    from_file = "--deps" in args
    if from_file:
        with open(args[args.index("--deps") + 1], encoding="utf-8") as f:
            text = f.read().replace("@SOURCE@", table.source).replace("@BUILD@", table.build)
            text = text.replace("@QT@", table.qt or "/qt")
        deps = parse_deps(text)
    else:
        run = subprocess.run([layers["ninja"], "-C", build, "-t", "deps"] + objects,
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"ninja -t deps failed:\n{run.stderr}")
        deps = parse_deps(run.stdout)

    errors, unbuilt, checked = {}, [], 0
    for obj in objects:
        if obj not in deps:
            if not from_file:
                unbuilt.append(obj)
            continue
        valid, files = deps[obj]
        if not valid or not files:
            unbuilt.append(obj)
            continue
        checked += 1
        library = table.library_of_object[obj]
        source, headers = files[0], files[1:]
        refused = {}
        for header in headers:
            owner = table.owner(header)
            why = table.refusal(library, owner) if owner else None
            if why:
                refused.setdefault(os.path.realpath(header), why)
        if not refused:
            continue
        source = os.path.realpath(os.path.join(build, source))
        parents = {} if from_file else inclusion_tree(build, obj)
        # Where the boundary is crossed: a refused header that a header refused already did not
        # bring in (QtWidgets brings QtGui). No tree, or one that no longer has them (the sources
        # changed since the build): the first header of each refused folder or module.
        crossings = [(why, header) for header, why in refused.items()
                     if header in parents and parents[header] not in refused]
        if not crossings:
            parents = {}
            # The first header of each refused folder or module: the rest came in with it.
            first = {}
            for header, why in refused.items():
                first.setdefault(why, header)
            crossings = [(why, header) for why, header in first.items()]
        for why, header in crossings:
            includer = parents.get(header, source)
            number, spelled = include_line(includer, header)
            where = table.shown(includer) + (f":{number}" if number else "")
            named = f" as {spelled}" if spelled else ""
            key = f"{where}: includes {table.shown(header)}{named}"
            compiling = errors.setdefault((key, why, table.rule(library)), [])
            if includer != source:
                compiling.append(table.shown(source))
    if unbuilt:
        print("no record of the headers of these objects; build first:\n  " + "\n  ".join(unbuilt))
    # A header of a library reaches many of its files: each inclusion is said once.
    for (key, why, rule), compiling in errors.items():
        via = ""
        if compiling:
            more = f" and {len(compiling) - 1} more" if len(compiling) > 1 else ""
            via = f" (compiling {compiling[0]}{more})"
        print(f"{key}{via}: {why}; {rule}")
    print(f"{checked} objects of {len(table.rows)} libraries checked, "
          f"{len(errors)} includes refused")
    sys.exit(1 if errors or unbuilt else 0)


if __name__ == "__main__":
    main()
