"""Every text the browser pages show comes from their catalogs, in each of the board's
languages: no Chinese character and no visible English word in the pages' HTML (text,
placeholder, title, aria-label, alt) or JavaScript (string literals and code, outside
comments); the three catalogs hold the same keys, every key a page names, and each text in
its own language; with --sources, each `wire.` pattern (a text of the board's that pages are
sent) is still a text the board's code writes. Usage: page_texts.py PAGES_FOLDER
[--sources ROOT] [--expect FILE]; exits 1 listing what it found, or with --expect, unless it
found exactly the faults FILE lists (the checker's own test, on a folder of faults)."""
import html.parser
import json
import os
import re
import sys

LANGUAGES = ('zh_CN', 'zh_TW', 'en')
CJK = re.compile('[\u3400-\u9fff\uf900-\ufaff]')
LETTERS = re.compile(r'[^\W\d_]{2,}|[\u3400-\u9fff]')
KEY = re.compile(r'^(?:lang|common|index|host|judge|audience|standings|board|overlay|wire|clock)'
                 r'\.[A-Za-z0-9_.]+$')
PLACEHOLDER = re.compile(r'\{(\w+)\}')
# Forms only Simplified Chinese writes (the Traditional is another character); none may show
# on a Traditional page.
SIMPLIFIED_ONLY = set('们这选评将计时说会国对进动过还让没给应线连网软级显实认为场参经设点头长东'
                      '门车马单观众确录数据输择项请题终络开闭启结从复钟链败胜览装载编误错读'
                      '写仅满试奖轮续剩齐队员标议节围权种区谁该处发现间问细档锁频讯转')
# Texts in a page that no one reads: the font names a board's fonts go by, matched against
# the viewer's fonts (boardview.js).
EXEMPT_BLOCKS = {'boardview.js': ('const ALIASES = {', 'function quoted(')}
# The attributes a person reads.
SHOWN_ATTRIBUTES = ('aria-label', 'title', 'placeholder', 'alt')
# Where a literal becomes what a person reads; the argument index from which it counts.
SINKS = [(re.compile(r'\.(?:textContent|innerText|title|placeholder|value)\s*=(?!=)'), 0),
         (re.compile(r'\.dataset\.placeholder\s*=(?!=)'), 0),
         (re.compile(r'(?:^|[^\w.])(?:text|SB\.text)\('), 1),
         (re.compile(r'(?:^|[^\w.])(?:banner|outcome|ask|alert|confirm|prompt)\('), 0),
         (re.compile(r'\.setAttribute\('), 1)]


def js_tokens(source):
    """(kind, text) of a script: 'str' for a literal's text (a template's text between its
    ${...}), 'code' for anything else; comments dropped."""
    out, i, n = [], 0, len(source)
    code = []
    last = ''  # the last significant character of code, to tell a regex from a division

    def flush():
        if code:
            out.append(('code', ''.join(code)))
            code.clear()

    while i < n:
        c = source[i]
        if source.startswith('//', i):
            i = source.find('\n', i)
            i = n if i < 0 else i
        elif source.startswith('/*', i):
            i = source.find('*/', i + 2)
            i = n if i < 0 else i + 2
        elif c in '\'"':
            j = i + 1
            while j < n and source[j] != c:
                j += 2 if source[j] == '\\' else 1
            flush()
            out.append(('str', source[i + 1:j]))
            last, i = c, j + 1
        elif c == '`':
            flush()
            j, depth, part = i + 1, 0, []
            while j < n:
                if depth == 0 and source[j] == '`':
                    break
                if depth == 0 and source.startswith('${', j):
                    out.append(('str', ''.join(part)))
                    part, depth, j = [], 1, j + 2
                    continue
                if depth:
                    depth += {'{': 1, '}': -1}.get(source[j], 0)
                    if depth:
                        code.append(source[j])
                    else:
                        flush()
                elif source[j] == '\\':
                    part.append(source[j:j + 2])
                    j += 1
                else:
                    part.append(source[j])
                j += 1
            out.append(('str', ''.join(part)))
            last, i = '`', j + 1
        elif c == '/' and (last == '' or last in '(,=:[!&|?{};+-*%<>~^' or
                           re.search(r'\breturn\s*$', ''.join(code))):
            j, klass = i + 1, False  # a regular expression: its text is code, not shown
            while j < n and (klass or source[j] != '/'):
                if source[j] == '\\':
                    j += 1
                elif source[j] == '[':
                    klass = True
                elif source[j] == ']':
                    klass = False
                j += 1
            code.append(source[i:j + 1])
            last, i = '/', j + 1
        else:
            code.append(c)
            if not c.isspace():
                last = c
            i += 1
    flush()
    return out


def shown_literals(tokens):
    """The string literals that a sink makes visible: (literal, sink)."""
    found = []
    for k, (kind, text) in enumerate(tokens):
        if kind != 'code':
            continue
        for sink, first in SINKS:
            for m in sink.finditer(text):
                rest = [('code', text[m.end():])] + tokens[k + 1:]
                if 'setAttribute' in m.group(0):
                    following = rest[1] if len(rest) > 1 and not rest[0][1].strip() else None
                    if not following or following[0] != 'str' or \
                            following[1] not in SHOWN_ATTRIBUTES:
                        continue
                found += [(value, m.group(0).strip()) for value in arguments(rest, first)]
    return found


def arguments(tokens, first):
    """The literals of a sink's argument `first` (for a property, its value): up to the end of
    its call or statement; catalog keys, and literals compared with, left out."""
    depth, arg, out = 0, 0, []
    compared = re.compile(r'[!=]==?\s*$')
    for k, (kind, text) in enumerate(tokens):
        if kind == 'str':
            before = tokens[k - 1][1] if k else ''
            after = tokens[k + 1][1] if k + 1 < len(tokens) else ''
            if arg == first and depth == 0 and not KEY.match(text) and \
                    not compared.search(before) and not re.match(r'\s*[!=]==?', after):
                out.append(text)
            continue
        for ch in text:
            if ch in '([{':
                depth += 1
            elif ch in ')]}':
                depth -= 1
                if depth < 0:
                    return out
            elif ch == ',' and depth == 0:
                arg += 1
            elif ch == ';' and depth <= 0:
                return out
    return out


class HtmlTexts(html.parser.HTMLParser):
    ATTRIBUTES = SHOWN_ATTRIBUTES

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.found, self.keys, self.skip = [], [], 0

    def handle_starttag(self, tag, attrs):
        if tag in ('script', 'style'):
            self.skip += 1
        a = dict(attrs)
        for name in self.ATTRIBUTES:
            if a.get(name) and LETTERS.search(a[name]):
                self.found.append(f'<{tag} {name}="{a[name]}">')
        if tag == 'input' and a.get('type') in ('button', 'submit', 'reset') and \
                LETTERS.search(a.get('value') or ''):
            self.found.append(f'<input value="{a["value"]}">')
        for name, value in attrs:
            if name == 'data-i18n' or name.startswith('data-i18n-'):
                self.keys.append(value)

    def handle_endtag(self, tag):
        if tag in ('script', 'style'):
            self.skip -= 1

    def handle_data(self, data):
        if not self.skip and LETTERS.search(data):
            self.found.append(data.strip())


def check(folder):
    faults = []
    catalogs = {}
    for code in LANGUAGES:
        path = os.path.join(folder, 'lang', code + '.json')
        try:
            with open(path, encoding='utf-8') as f:
                catalogs[code] = json.load(f)
        except (OSError, ValueError) as e:
            faults.append(f'{path}: {e}')
            catalogs[code] = {}
        if not all(isinstance(k, str) and isinstance(v, str) for k, v in catalogs[code].items()):
            faults.append(f'{path}: not a flat object of texts')
    source = catalogs['zh_CN']
    for code in LANGUAGES[1:]:
        for key in sorted(set(source) - set(catalogs[code])):
            faults.append(f'{code}.json: no {key}')
        for key in sorted(set(catalogs[code]) - set(source)):
            faults.append(f'{code}.json: {key} is not in zh_CN.json')
        for key, value in catalogs[code].items():
            extra = set(PLACEHOLDER.findall(value)) - set(PLACEHOLDER.findall(source.get(key, '')))
            if extra:
                faults.append(f'{code}.json: {key} fills {sorted(extra)}, which it is never given')
            if not value.strip() and source.get(key, '').strip():
                faults.append(f'{code}.json: {key} is empty')
    for key, value in catalogs['en'].items():
        if CJK.search(value) and not key.startswith('lang.'):
            faults.append(f'en.json: {key} = {value!r} is not English')
    for key, value in catalogs['zh_TW'].items():
        simplified = sorted(set(value) & SIMPLIFIED_ONLY)
        if simplified and not key.startswith('lang.'):
            faults.append(f'zh_TW.json: {key} writes {"".join(simplified)} in Simplified')

    used = set()
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith('.html'):
            with open(path, encoding='utf-8') as f:
                parser = HtmlTexts()
                parser.feed(f.read())
            faults += [f'{name}: shows {text!r} outside the catalogs' for text in parser.found]
            used.update(parser.keys)
        elif name.endswith('.js'):
            with open(path, encoding='utf-8') as f:
                text = f.read()
            if name in EXEMPT_BLOCKS:
                begin, end = EXEMPT_BLOCKS[name]
                if begin in text and end in text:
                    text = text[:text.index(begin)] + text[text.index(end):]
            tokens = js_tokens(text)
            for kind, value in tokens:
                if CJK.search(value):
                    faults.append(f'{name}: {value.strip()[:60]!r} in Chinese outside the catalogs')
                elif kind == 'str' and re.search(r'\b[A-Z][a-z]+\s+[A-Za-z]{2,}', value):
                    faults.append(f'{name}: {value!r} in English outside the catalogs')
            for value, sink in shown_literals(tokens):
                if LETTERS.search(re.sub(r'\$\{[^}]*\}', '', value)):
                    faults.append(f'{name}: {value!r} is shown ({sink}) outside the catalogs')
            for k, (kind, value) in enumerate(tokens):
                after = tokens[k + 1][1].lstrip() if k + 1 < len(tokens) else ''
                if kind == 'str' and KEY.match(value) and not after.startswith('+'):
                    used.add(value)
    for key in sorted(used - set(source)):
        faults.append(f'the pages use {key}, which zh_CN.json does not hold')
    return faults


# The board's folders whose texts reach the pages; a pattern the board composes from two of
# its texts (a rule's name, then its criterion's) is not written whole anywhere.
SOURCE_FOLDERS = ('board', 'contest', 'core', 'terminals')
COMPOSED = {'wire.tieCriterionNamed'}


def check_sources(catalog, root):
    """The `wire.` patterns the board's code no longer writes: a page would show the text
    untranslated."""
    code = []
    for folder in SOURCE_FOLDERS:
        for here, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(('.cpp', '.h')):
                    with open(os.path.join(here, name), encoding='utf-8', errors='replace') as f:
                        code.append(f.read())
    code = '\n'.join(code)
    faults = []
    for key, value in catalog.items():
        if not key.startswith('wire.') or key in COMPOSED:
            continue
        parts = re.split(r'\{\w+\}', value)
        pattern = r'(?:%\d|\d)'.join(re.escape(part) for part in parts)
        if not re.search(pattern, code):
            faults.append(f'zh_CN.json: {key} = {value!r} is no text the board writes')
    return faults


def main():
    args = sys.argv[1:]
    faults = check(args[0])
    if '--sources' in args:
        with open(os.path.join(args[0], 'lang', 'zh_CN.json'), encoding='utf-8') as f:
            faults += check_sources(json.load(f), args[args.index('--sources') + 1])
    if '--expect' in args:
        with open(args[args.index('--expect') + 1], encoding='utf-8') as f:
            want = [line.rstrip('\n') for line in f if line.strip()]
        for line in sorted(set(want) - set(faults)):
            print(f'not found: {line}')
        for line in sorted(set(faults) - set(want)):
            print(f'found, not expected: {line}')
        return 0 if sorted(faults) == sorted(want) else 1
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print('every text of the pages is in their catalogs, in each language')
    return 0


if __name__ == '__main__':
    sys.exit(main())
