#!/usr/bin/env python3
"""The Windows zip's smoke test: the board and sbterm under Wine and Xvfb.

Run inside the board's network namespace (script/windows makes two, joined by a veth pair, as
a hall's network joins the board's computer and a terminal's). The terminal here listens and
sends from the second namespace, over the hall network, so it hears the board only if the
board broadcasts there; sbterm.exe runs on the board's computer.

Usage: smoke.py UNPACKED_ZIP_FOLDER WINE_LOADER TERMINAL_NETNS_PATH BOARD_ADDRESS
"""
import base64
import ctypes
import json
import os
import socket
import sqlite3
import subprocess
import sys
import time
import zipfile

PORT = 23532
folder, wine, terminal_ns, board_address = sys.argv[1:5]
hall_broadcast = board_address.rsplit(".", 1)[0] + ".255"
settings = os.path.join(folder, "写配置项.ini")
failures = []


def fail(text):
    print("smoke: FAIL:", text, file=sys.stderr)
    failures.append(text)


def g(text):
    return text.encode("gbk")


class OnTheTerminalsHost:
    """Sockets made inside this block belong to the terminal's network namespace."""
    libc = ctypes.CDLL(None, use_errno=True)
    CLONE_NEWNET = 0x40000000

    def __enter__(self):
        self.home = os.open("/proc/self/ns/net", os.O_RDONLY)
        there = os.open(terminal_ns, os.O_RDONLY)
        if self.libc.setns(there, self.CLONE_NEWNET) != 0:
            raise OSError(ctypes.get_errno(), "setns")
        os.close(there)

    def __exit__(self, *_):
        self.libc.setns(self.home, self.CLONE_NEWNET)
        os.close(self.home)


# The contest: three contestants, three judges headed 甲, 乙 and 丙, in an old board's file
# with no record beside it.
with open(settings, "wb") as f:
    f.write(g("[表头参数]\r\n全参赛队数=4\r\n全评委数=3\r\n显示数值1OOXX3=甲\r\n"
              "显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n显示数值2OOXX1=A\r\n"
              "显示数值3OOXX1=B\r\n显示数值4OOXX1=C\r\n"))

with OnTheTerminalsHost():
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("0.0.0.0", PORT))
heard = []


def hear_until(text, times=1, seconds=20):
    """Waits until a datagram that is exactly `text` (GBK) was heard `times` times."""
    want = g(text)
    end = time.time() + seconds
    while time.time() < end:
        if heard.count(want) >= times:
            return True
        listener.settimeout(max(0.05, end - time.time()))
        try:
            heard.append(listener.recv(65536))
        except socket.timeout:
            pass
    others = [h.decode("gbk", "replace") for h in heard if h != g("电脑:握手")]
    fail("did not hear %s; heard: %s" % (text, others[-4:]))
    return False


def send(text):
    with OnTheTerminalsHost():
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.sendto(g(text), (hall_broadcast, PORT))
    s.close()


# Wine reads the command line through the Unix locale: UTF-8, as a Windows console passes it.
env = dict(os.environ, WINEDEBUG="-all", LC_ALL="C.UTF-8")


def export(what, name, seconds=90):
    """scoreboard.exe --results/--history NAME: ends, with code 0, and writes the file."""
    path = os.path.join(folder, name)
    if os.path.exists(path):
        os.remove(path)
    try:
        run = subprocess.run([wine, os.path.join(folder, "scoreboard.exe"), what, name],
                             cwd=folder, env=env, capture_output=True, timeout=seconds)
    except subprocess.TimeoutExpired:
        fail("scoreboard.exe %s %s did not end in %d s" % (what, name, seconds))
        return b""
    if run.returncode != 0 or not os.path.exists(path):
        fail("scoreboard.exe %s %s: code %d, %r" % (what, name, run.returncode, run.stderr[-300:]))
        return b""
    return open(path, "rb").read()


# A list of contestants as a workbook, imported into a settings file of its own, which the
# contest below never reads: a zip of XML parts, written here as a small program writes them.
def workbook(path, rows):
    cells = "".join(
        "<row r=\"%d\">%s</row>" % (r + 1, "".join(
            "<c r=\"%s%d\"><v>%s</v></c>" % ("ABC"[c], r + 1, v) if isinstance(v, (int, float))
            else "<c r=\"%s%d\" t=\"inlineStr\"><is><t>%s</t></is></c>" % ("ABC"[c], r + 1, v)
            for c, v in enumerate(row)))
        for r, row in enumerate(rows))
    ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", "<workbook xmlns=\"%s\" xmlns:r=\"%s\"><sheets><sheet "
                   "name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" % (ns, rel))
        z.writestr("xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas."
                   "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                   "Target=\"worksheets/sheet1.xml\" Type=\"%s/worksheet\"/></Relationships>" % rel)
        z.writestr("xl/worksheets/sheet1.xml", "<worksheet xmlns=\"%s\"><sheetData>%s</sheetData>"
                   "</worksheet>" % (ns, cells))


started = time.time()
workbook(os.path.join(folder, "名单.xlsx"),
         [["序号", "选手姓名", "参赛单位"], [1, "张伟", 13800138000], [2, "李娜", "第二中学"]])
try:
    run = subprocess.run([wine, os.path.join(folder, "scoreboard.exe"), "--settings",
                          "名单试.ini", "--import", "名单.xlsx"],
                         cwd=folder, env=env, capture_output=True, timeout=90)
    imported = open(os.path.join(folder, "名单试.ini"), "rb").read() if run.returncode == 0 else b""
    if run.returncode != 0:
        fail("scoreboard.exe --import 名单.xlsx: code %d, %r" % (run.returncode, run.stderr[-300:]))
    for line in [g("显示数值2OOXX1=张伟"), g("显示数值2OOXX2=13800138000"),
                 g("显示数值3OOXX1=李娜"), g("全参赛队数=3")]:
        if imported and line not in imported:
            fail("the imported workbook did not give %r: %r" % (line, imported[:400]))
except subprocess.TimeoutExpired:
    fail("scoreboard.exe --import 名单.xlsx did not end in 90 s")
print("smoke: the workbook was imported in %.1f s" % (time.time() - started))

def copy_xls_corpus(name, target):
    """Puts a file of the .xls fuzz corpus into the unpacked zip's folder as target."""
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus",
                          "xls", name)
    with open(corpus, "rb") as source, open(os.path.join(folder, target), "wb") as copy:
        copy.write(source.read())


# A crafted .xls on which FreeXL writes past a buffer of its own (fuzz/corpus/xls/freexl-overflow):
# FreeXL reads it in a process of its own, so the board refuses or reads it and ends as it means
# to, never in the fault; a good .xls is read after it.
started = time.time()
copy_xls_corpus("freexl-overflow", "坏名单.xls")
try:
    run = subprocess.run([wine, os.path.join(folder, "scoreboard.exe"), "--settings",
                          "名单试3.ini", "--import", "坏名单.xls"],
                         cwd=folder, env=env, capture_output=True, timeout=90)
    if run.returncode not in (0, 1):
        fail("scoreboard.exe --import 坏名单.xls ended with code %#x: %r"
             % (run.returncode & 0xFFFFFFFF, run.stderr[-300:]))
    if run.returncode == 1 and not run.stderr.strip():
        fail("scoreboard.exe --import 坏名单.xls refused it without saying why")
except subprocess.TimeoutExpired:
    fail("scoreboard.exe --import 坏名单.xls did not end in 90 s")
print("smoke: the crafted .xls ended the import with code %d in %.1f s: %s"
      % (run.returncode, time.time() - started,
         run.stderr.decode("utf-8", "replace").strip()[-160:]))

# The same list as an Excel 97-2003 workbook, as tests/xls_corpus.cpp writes it: FreeXL, built for Windows with the project's iconv, reads its UTF-16 text.
started = time.time()
copy_xls_corpus("list", "名单.xls")
try:
    run = subprocess.run([wine, os.path.join(folder, "scoreboard.exe"), "--settings",
                          "名单试2.ini", "--import", "名单.xls"],
                         cwd=folder, env=env, capture_output=True, timeout=90)
    imported = open(os.path.join(folder, "名单试2.ini"), "rb").read() if run.returncode == 0 else b""
    if run.returncode != 0:
        fail("scoreboard.exe --import 名单.xls: code %d, %r" % (run.returncode, run.stderr[-300:]))
    for line in [g("显示数值2OOXX1=张伟"), g("显示数值2OOXX2=第一中学"),
                 g("显示数值3OOXX1=李娜"), g("显示数值3OOXX2=9.5"), g("全参赛队数=3")]:
        if imported and line not in imported:
            fail("the imported .xls did not give %r: %r" % (line, imported[:400]))
except subprocess.TimeoutExpired:
    fail("scoreboard.exe --import 名单.xls did not end in 90 s")
print("smoke: the .xls workbook was imported in %.1f s" % (time.time() - started))

started = time.time()
sheet = export("--results", "r.csv")
if "A" not in sheet.decode("utf-8-sig", "replace") or "甲" not in sheet.decode("utf-8-sig", "replace"):
    fail("the results of an old file lack its contest: %r" % sheet[:300])
history = export("--history", "h.csv")
if not history.startswith(b"\xef\xbb\xbf"):
    fail("the history of a file with no record is not an empty sheet: %r" % history[:200])
print("smoke: the exports of an old file ended in %.1f s" % (time.time() - started))

# The files follow the settings file's language: the translations built into the program.
for language, heading in (("2", "Round,No.,Name,Unit,Judge 1"), ("1", "輪次,序號,姓名,單位,評審1")):
    with open(os.path.join(folder, "语言.ini"), "wb") as f:
        f.write(b"[scoreboard]\r\nlanguage=" + language.encode() + b"\r\n")
    run = subprocess.run([wine, os.path.join(folder, "scoreboard.exe"), "--settings", "语言.ini",
                          "--results", "语言.csv"], cwd=folder, env=env, capture_output=True,
                         timeout=90)
    written = open(os.path.join(folder, "语言.csv"), "rb").read() if run.returncode == 0 else b""
    if not written.decode("utf-8-sig", "replace").startswith(heading):
        fail("the results of a board in language %s are not headed %r: code %d, %r"
             % (language, heading, run.returncode, written[:120]))
print("smoke: the exports speak the board's language")

board_log = open(os.path.join(folder, "board.log"), "wb")
board = subprocess.Popen([wine, os.path.join(folder, "scoreboard.exe")], cwd=folder, env=env,
                         stdout=board_log, stderr=subprocess.STDOUT)
started = time.time()
hear_until("电脑:取回索引", seconds=120)
print("smoke: the board started in %.1f s" % (time.time() - started))

# A host joins and gets the exact grant; then selects contestant 2.
send("主持人:请求加入")
hear_until("主持人:允许加入:3:1:A:0:0::1:2:B:0:0::1:3:C:0:0::1")
send("主持人:序号:2")
hear_until("电脑:选手信息:2:B:10")

# sbterm.exe on the board's computer, with a name in Chinese on its command line, gives judge
# 甲's mark, broadcast where the board broadcasts.
term = subprocess.run([wine, os.path.join(folder, "sbterm.exe"), "judge", "mark", "甲", "9"],
                      env=env, capture_output=True, timeout=120)
if term.returncode != 0:
    fail("sbterm.exe exited with %d: %r" % (term.returncode, term.stderr))
hear_until("主持人:修改选手:3:1:A:0:0::1:2:B:9:0::1:3:C:0:0::1")

# sbterm.exe hears the board too (and its own broadcast first).
term = subprocess.run([wine, os.path.join(folder, "sbterm.exe"), "--listen", "5", "--count", "4",
                       "host", "select", "3"], env=env, capture_output=True, timeout=120)
if "电脑:选手信息:3:C:10".encode() not in term.stdout:
    fail("sbterm.exe did not hear the board: %r" % term.stdout)
send("主持人:序号:2")
hear_until("电脑:选手信息:2:B:10", times=2)


# The browser terminals: the pages, and judge 乙's pad over a WebSocket.
def connect():
    """A connection to the board from the terminal's host, as a phone on the hall's Wi-Fi."""
    with OnTheTerminalsHost():
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(10)
    s.connect((board_address, PORT))
    return s


def http_get(path):
    s = connect()
    s.sendall(("GET %s HTTP/1.1\r\nHost: %s:%d\r\n\r\n" % (path, board_address, PORT)).encode())
    data = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
    s.close()
    return data


for path in ("/", "/audience"):
    page = http_get(path)
    if not page.startswith(b"HTTP/1.1 200") or b"<html" not in page.lower():
        fail("GET %s: %r" % (path, page[:200]))

links = {}
links_path = settings + ".links"
for _ in range(50):
    if os.path.exists(links_path):
        break
    time.sleep(0.1)
for line in open(links_path, encoding="ascii"):
    if "=" in line and not line.startswith("#"):
        key, value = line.strip().split("=", 1)
        links[key] = value


def frame(text):
    payload = text.encode()
    mask = os.urandom(4)
    head = bytes([0x81, 0x80 | len(payload)]) if len(payload) < 126 else \
        bytes([0x81, 0xFE]) + len(payload).to_bytes(2, "big")
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def read_frame(s):
    def exactly(n):
        data = b""
        while len(data) < n:
            chunk = s.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data
    first, second = exactly(2)
    size = second & 0x7F
    if size == 126:
        size = int.from_bytes(exactly(2), "big")
    elif size == 127:
        size = int.from_bytes(exactly(8), "big")
    return first & 0x0F, exactly(size)


pad = connect()
key = base64.b64encode(os.urandom(16)).decode()
pad.sendall(("GET /ws/judge/%s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\n"
             "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n"
             "Origin: http://%s:%d\r\n\r\n"
             % (links.get("judge2", "-"), board_address, PORT, key, board_address, PORT))
            .encode())
head = b""
while b"\r\n\r\n" not in head:
    head += pad.recv(1)
if not head.startswith(b"HTTP/1.1 101"):
    fail("the pad's WebSocket was not accepted: %r" % head)
else:
    opcode, snapshot = read_frame(pad)
    if opcode != 1 or json.loads(snapshot).get("t") is None:
        fail("the pad got no snapshot: %r" % snapshot[:200])
    pad.sendall(frame(json.dumps({"t": "mark", "id": "smoke-mark-1", "n": 2, "mark": "8"})))
    confirmed = False
    answers = []
    end = time.time() + 20
    while not confirmed and time.time() < end:
        opcode, message = read_frame(pad)
        answers.append(message[:200])
        confirmed = opcode == 1 and json.loads(message).get("t") == "confirmed"
    if not confirmed:
        fail("the pad's mark was not confirmed: %r" % answers)
    # The host's list shows the highest and lowest marks; 丙 has none yet, so it is unchanged.
    hear_until("主持人:修改选手:3:1:A:0:0::1:2:B:9:0::1:3:C:0:0::1", times=2)
pad.close()

# The settings file follows a moment after the last change, in GBK, read here by Python's own
# GBK codec.
time.sleep(1.5)
text = open(settings, "rb").read().decode("gbk")
for line in ("显示数值3OOXX3=9", "显示数值3OOXX4=8", "文字内容5=2号选手"):
    if line + "\r\n" not in text:
        fail("the settings file lacks " + line)

# The record, read with Python's SQLite.
record = os.path.join(folder, "写配置项.record.db")
try:
    db = sqlite3.connect("file:%s?mode=ro" % record, uri=True)
    sources = [row[0] for row in db.execute("SELECT source FROM changes")]
    db.close()
    if not any(s.startswith("web:judge2@") for s in sources) or len(sources) < 3:
        fail("the record lacks the changes: %r" % sources)
except sqlite3.Error as error:
    fail("the record cannot be read: %s" % error)

# The exports while the board runs: the marks, and the changes that made them.
sheet = export("--results", "成绩.pdf")
if not sheet.startswith(b"%PDF"):
    fail("the results sheet is not a PDF: %r" % sheet[:40])
history = export("--history", "h.csv").decode("utf-8-sig", "replace")
if "web:judge2@" not in history or history.count("\r\n") < 4:
    fail("the history lacks the changes: %r" % history[:400])
sheet = export("--results", "r.csv").decode("utf-8-sig", "replace")
if "甲：9" not in sheet or "乙：8" not in sheet:
    fail("the results lack the marks: %r" % sheet[:400])
# The workbook: a sheet for the round with the judges' headings and the marks as numbers, and
# the history's sheet.
sheet = export("--results", "成绩.xlsx")
try:
    with zipfile.ZipFile(os.path.join(folder, "成绩.xlsx")) as z:
        names = z.namelist()
        strings = z.read("xl/sharedStrings.xml").decode("utf-8") if "xl/sharedStrings.xml" in names else ""
        sheets = sorted((n for n in names if n.startswith("xl/worksheets/sheet")), key=lambda n: (len(n), n))
        # Every round's sheet, then the history's.
        round_sheet = "".join(z.read(n).decode("utf-8") for n in sheets[:-1])
        if len(sheets) < 2:
            fail("the workbook has no history sheet: %r" % names)
        if "甲" not in strings or "<v>9</v>" not in round_sheet or "<v>8</v>" not in round_sheet:
            fail("the workbook lacks the marks: %r %r" % (strings[:300], round_sheet[:600]))
        if "ySplit=\"1\"" not in round_sheet:
            fail("the workbook's heading row is not frozen")
except (zipfile.BadZipFile, KeyError, OSError) as error:
    fail("the results workbook cannot be read: %s" % error)

# After the live exports the board goes on: a vote it confirms must reach its record, and a
# backup taken beside it holds the contest.
send("观众:支持选手:smoke")
hear_until("电脑:确认支持成功:smoke")
history = export("--history", "h.csv").decode("utf-8-sig", "replace")
if "观众:支持选手:smoke" not in history:
    fail("a live export misses the vote the board confirmed after the last one")
stick = os.path.join(folder, "stick")
os.makedirs(stick, exist_ok=True)
run = subprocess.run([wine, os.path.join(folder, "scoreboard.exe"), "--backup", "stick"],
                     cwd=folder, env=env, capture_output=True, timeout=90)
copies = os.listdir(stick)
if run.returncode != 0 or len(copies) != 1 or \
        not os.path.exists(os.path.join(stick, copies[0], "写配置项.record.db")):
    fail("scoreboard.exe --backup: code %d, %r, %r" % (run.returncode, copies, run.stderr[-300:]))

# The clock's cues through the zip's SDL2.dll, while the board runs: --sound-check plays the
# warning's tone and the bell as the settings choose them (a new board's: sound 1 each), into
# a file through SDL's disk driver, since Wine here has no sound card. The file holds the
# samples the project's generator makes. The disk driver writes in real time here: SDL 2.26's
# getenv on Windows keeps one buffer, so SDL_DISKAUDIODELAY would overwrite the file's name.
# Its report is in English: the locale is C.UTF-8.
played = os.path.join(folder, "cues.raw")
try:
    run = subprocess.run([wine, os.path.join(folder, "scoreboard.exe"), "--sound-check"],
                         cwd=folder, capture_output=True, timeout=90,
                         env=dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="cues.raw"))
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "tools"))
    import cuesounds
    sounds = os.path.join(folder, "sounds")
    sys.argv = ["cuesounds.py", sounds]
    cuesounds.main()
    raw = open(played, "rb").read() if os.path.exists(played) else b""
    for name in ("warning-1", "zero-1"):
        with open(os.path.join(sounds, name + ".wav"), "rb") as f:
            samples = f.read()[44:]
        if samples not in raw:
            fail("scoreboard.exe --sound-check did not play %s.wav whole (%d bytes played)"
                 % (name, len(raw)))
    if run.returncode != 0 or b"Clock bell at zero: Bell" not in run.stdout:
        fail("scoreboard.exe --sound-check: code %d, %r, %r"
             % (run.returncode, run.stdout[-200:], run.stderr[-300:]))
except subprocess.TimeoutExpired:
    fail("scoreboard.exe --sound-check did not end in 90 s")

# Closed by the operator with Ctrl+Q, the board ends with code 0.
window = ""
for _ in range(100):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "scoreboard"],
                           capture_output=True, text=True, timeout=10)
    if found.stdout.strip():
        window = found.stdout.split()[-1]
        break
    time.sleep(0.1)
if not window:
    fail("the board showed no window")
else:
    geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                              text=True, timeout=10).stdout
    if "Geometry: 1920x1080" not in geometry:
        fail("the board is not full-screen: " + geometry)
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "ctrl+q"],
                   capture_output=True, timeout=10)
try:
    code = board.wait(30)
    if code != 0:
        fail("the board exited with code %d" % code)
except subprocess.TimeoutExpired:
    fail("the board did not close on Ctrl+Q")
    board.kill()
# Nothing the board confirmed is lost once it is gone: the vote after the exports is recorded.
try:
    db = sqlite3.connect("file:%s?mode=ro" % record, uri=True)
    commands = [bytes(row[0]) for row in db.execute("SELECT command FROM changes")]
    db.close()
    if g("观众:支持选手:smoke") not in commands:
        fail("the record lost the vote confirmed after the live exports")
except sqlite3.Error as error:
    fail("the record cannot be read after the board: %s" % error)
if failures:
    board_log.close()
    sys.stderr.write(open(os.path.join(folder, "board.log"), "rb").read().decode(errors="replace"))
    sys.exit(1)
print("smoke: passed")
