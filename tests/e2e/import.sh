#!/usr/bin/env bash
# scoreboard --import on a hall computer: a contestant list from a spreadsheet into a new
# board's settings file, refused while a board runs on the file, and taken again once that
# board was killed. Every program runs in a private network namespace of its own.
source "$(dirname "$0")/lib.sh"

command -v unshare >/dev/null || skip "unshare is not installed"
unshare -n true 2>/dev/null || skip "cannot create network namespaces here (needs root)"
command -v sqlite3 >/dev/null || skip "sqlite3 is not installed"
BOARD="$BIN_DIR/scoreboard"
mkdir -p "$WORK/contest"
SETTINGS="$WORK/contest/决赛.ini"
RECORD="$WORK/contest/决赛.record.db"

alone() { unshare -n bash -c 'ip link set lo up; exec "$@"' alone "$@"; }
# Runs --import with the arguments given; its exit code in $code, output in out and err.
import() {
  set +e
  alone env QT_QPA_PLATFORM=offscreen "$BOARD" --settings "$SETTINGS" --import "$@" \
    > "$WORK/out" 2> "$WORK/err"
  code=$?
  set -e
}
settings() { iconv -f GBK -t UTF-8 "$SETTINGS"; }
changes() { sqlite3 "$RECORD" "SELECT kind || '|' || source FROM changes ORDER BY id"; }

# A spreadsheet's CSV in GBK, with a header, a quoted cell with a line break and a comma.
printf '姓名,单位\r\n张三,第一中学\r\n"李\r\n四","实验,二中"\r\n王五,三中\r\n' \
  | iconv -f UTF-8 -t GBK > "$WORK/名单.csv"

# 1. A new board: no settings file, no record.
import "$WORK/名单.csv"
[ "$code" -eq 0 ] || fail "--import on a new board exited with $code: $(cat "$WORK/err")"
grep -q "参赛选手数：9 → 3" "$WORK/out" || fail "--import did not say what changed: $(cat "$WORK/out")"
grep -q "3 号：姓名 （空） → 王五" "$WORK/out" || fail "--import did not list the names: $(cat "$WORK/out")"
settings | grep -qx $'全参赛队数=4\r' || fail "the number of contestants was not stored"
settings | grep -qx $'显示数值3OOXX1=李 四\r' || fail "the quoted name was not stored: $(settings)"
settings | grep -qx $'显示数值3OOXX2=实验,二中\r' || fail "the quoted unit was not stored"
# The first change of a new board writes its look, as in the window.
settings | grep -qx $'字体大小2=36\r' || fail "the new board's look was not written"
[ "$(changes)" = "import|command line" ] || fail "the record holds: $(changes)"

# 2. A board runs on the file: --import is refused, in the language LC_ALL asks for, and
#    changes nothing. Then the board is killed in the middle of the evening, and the next
#    --import goes in.
printf 'name;unit\nAnn;A1\nBob;B2\n' > "$WORK/second.csv"
cp "$SETTINGS" "$WORK/before.ini"
cat > "$WORK/hall.sh" <<SCRIPT
set -u
ip link set lo up
QT_QPA_PLATFORM=offscreen "$BOARD" --settings "$SETTINGS" > "$WORK/board.log" 2>&1 &
board=\$!
for _ in \$(seq 100); do
  grep -qx "\$board" "$SETTINGS.lock" 2>/dev/null && break
  sleep 0.1
done
LC_ALL=zh_CN.UTF-8 QT_QPA_PLATFORM=offscreen "$BOARD" --settings "$SETTINGS" --import "$WORK/second.csv" \
  > "$WORK/locked.out" 2> "$WORK/locked.err"
echo \$? > "$WORK/locked.code"
kill -9 \$board
wait \$board 2>/dev/null
exit 0
SCRIPT
unshare -n bash "$WORK/hall.sh"
[ "$(cat "$WORK/locked.code")" = 3 ] || fail "--import beside a running board exited with $(cat "$WORK/locked.code")"
grep -q "另一个记分板（进程 [0-9]*）正在使用配置文件" "$WORK/locked.err" \
  || fail "no clear message for a locked file: $(cat "$WORK/locked.err")"
cmp -s "$SETTINGS" "$WORK/before.ini" || fail "a refused --import changed the settings file"
[ "$(changes)" = "import|command line" ] || fail "a refused --import was recorded: $(changes)"

import "$WORK/second.csv"
[ "$code" -eq 0 ] || fail "--import after the board was killed exited with $code: $(cat "$WORK/err")"
settings | grep -qx $'全参赛队数=3\r' || fail "the shorter list did not set the number"
settings | grep -qx $'显示数值3OOXX1=Bob\r' || fail "the second list's names were not stored"
settings | grep -qx $'显示数值4OOXX1=\r' || fail "the earlier third contestant was kept"
[ "$(changes | tail -1)" = "import|command line" ] || fail "the second import was not recorded"

# 3. Lists that cannot be used change nothing, with a clear message.
cp "$SETTINGS" "$WORK/before.ini"
for i in $(seq 20); do echo "p$i"; done > "$WORK/long.txt"
import "$WORK/long.txt"
[ "$code" -eq 1 ] || fail "a list of 20 exited with $code"
grep -q "最多 19" "$WORK/err" || fail "no clear message for a list too long: $(cat "$WORK/err")"
printf 'A\x01B\n' > "$WORK/control.txt"
import "$WORK/control.txt"
[ "$code" -eq 1 ] || fail "a control character exited with $code"
grep -q "U+0001" "$WORK/err" || fail "no clear message for a control character: $(cat "$WORK/err")"
import "$WORK/missing.csv"
[ "$code" -eq 1 ] || fail "a missing list exited with $code"
import "$WORK/list.doc"
[ "$code" -eq 2 ] || fail "a list that is not .csv, .txt, .xlsx, .xls or .ods exited with $code"
# A workbook saved with a password: an OLE compound file, whatever its name says (the .xls
# fuzz target's seeds, written by tests/xls_corpus.cpp).
seeds="$(dirname "$0")/../../fuzz/corpus/xls"
cp "$seeds/encrypted-xlsx" "$WORK/加密.xlsx"
cp "$seeds/encrypted" "$WORK/加密.xls"
for book in 加密.xlsx 加密.xls; do
  import "$WORK/$book"
  [ "$code" -eq 1 ] || fail "an encrypted workbook ($book) exited with $code"
  grep -q "加密" "$WORK/err" || fail "no clear message for an encrypted $book: $(cat "$WORK/err")"
done
# A PDF named as a list: named for what it is.
printf '%%PDF-1.7\n%%\xe2\xe3\xcf\xd3\n' > "$WORK/pdf.csv"
import "$WORK/pdf.csv"
[ "$code" -eq 1 ] || fail "a PDF named .csv exited with $code"
grep -q "PDF 文件" "$WORK/err" || fail "no clear message for a PDF: $(cat "$WORK/err")"
cmp -s "$SETTINGS" "$WORK/before.ini" || fail "a refused list changed the settings file"

# 4. A workbook as a small program writes it: inline strings, a phone number as a number.
python3 - "$WORK/名单.xlsx" <<'PY'
import sys, zipfile
ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
def text(ref, t):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, t)
rows = ('<row r="1">' + text("A1", "姓名") + text("B1", "单位") + '</row>'
        '<row r="2">' + text("A2", "Carol") + '<c r="B2"><v>1.3800138E10</v></c></row>')
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" '
               'sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats'
               '.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" '
               'Target="worksheets/sheet1.xml"/></Relationships>' % rel)
    z.writestr("xl/worksheets/sheet1.xml",
               '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (ns, rows))
PY
import "$WORK/名单.xlsx"
[ "$code" -eq 0 ] || fail "--import of a workbook exited with $code: $(cat "$WORK/err")"
settings | grep -qx $'显示数值2OOXX1=Carol\r' || fail "the workbook's name was not stored: $(settings)"
settings | grep -qx $'显示数值2OOXX2=13800138000\r' || fail "the phone number was not kept as digits"
settings | grep -qx $'全参赛队数=2\r' || fail "the workbook did not set the number"
printf 'name;unit\nAnn;A1\nBob;B2\n' > "$WORK/second.csv"
import "$WORK/second.csv"

# 5. What was imported is what the results show.
alone env QT_QPA_PLATFORM=offscreen "$BOARD" --settings "$SETTINGS" --results "$WORK/r.csv" \
  || fail "--results failed"
grep -q "Bob" "$WORK/r.csv" || fail "the results do not list the imported names"
echo "OK"
