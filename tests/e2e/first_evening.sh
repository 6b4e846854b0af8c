#!/usr/bin/env bash
# The real board on a hall computer's first evening: the command line, no network but
# loopback, and a second board on the same settings file. Every board runs in a private
# network namespace of its own.
source "$(dirname "$0")/lib.sh"

command -v unshare >/dev/null || skip "unshare is not installed"
unshare -n true 2>/dev/null || skip "cannot create network namespaces here (needs root)"
BOARD="$BIN_DIR/scoreboard"
SBTERM="$BIN_DIR/tools/sbterm"
mkdir -p "$WORK/contest"
SETTINGS="$WORK/contest/决赛.ini"

# Runs a command in a namespace of its own with only loopback up.
alone() { unshare -n bash -c 'ip link set lo up; exec "$@"' alone "$@"; }

# 1. The command line: answered before any window or socket opens.
set +e
alone env QT_QPA_PLATFORM=offscreen "$BOARD" --bogus > "$WORK/out" 2> "$WORK/err"
code=$?
set -e
[ "$code" -eq 2 ] || fail "an unknown option exited with $code"
grep -q "bogus" "$WORK/err" || fail "no clear message for an unknown option: $(cat "$WORK/err")"
alone "$BOARD" --help > "$WORK/out" 2>&1 || fail "--help failed"
grep -q -- "--settings <path>" "$WORK/out" || fail "--help does not list --settings"
set +e
alone env QT_QPA_PLATFORM=offscreen "$BOARD" --settings "$WORK/missing/x.ini" 2> "$WORK/err"
code=$?
set -e
[ "$code" -eq 2 ] || fail "--settings in a missing folder exited with $code"
[ -e "$WORK/missing" ] && fail "a refused command line created something"

# 2. No network but loopback: the board and sbterm on one computer hear each other, and a
#    second board on the same file refuses to start.
printf '[表头参数]\r\n全参赛队数=4\r\n' | iconv -f UTF-8 -t GBK > "$SETTINGS"
cp "$SETTINGS" "$WORK/before.ini"
cat > "$WORK/hall.sh" <<SCRIPT
set -u
ip link set lo up
QT_QPA_PLATFORM=offscreen "$BOARD" --settings "$SETTINGS" > "$WORK/board.log" 2>&1 &
first=\$!
sleep 2
"$SBTERM" --listen 2 host join > "$WORK/heard" 2>&1
QT_QPA_PLATFORM=offscreen "$BOARD" --settings "$SETTINGS" > "$WORK/second.out" 2> "$WORK/second.err"
echo \$? > "$WORK/second.code"
echo \$first > "$WORK/first.pid"
kill -0 \$first && echo alive > "$WORK/first.alive"
kill -9 \$first
SCRIPT
unshare -n bash "$WORK/hall.sh"
grep -q "^主持人:允许加入:3" "$WORK/heard" || fail "no grant heard on loopback"
[ "$(cat "$WORK/second.code")" = 3 ] || fail "the second board exited with $(cat "$WORK/second.code")"
grep -q "process $(cat "$WORK/first.pid")" "$WORK/second.err" ||
  fail "the second board does not name the first: $(cat "$WORK/second.err")"
grep -q "决赛.ini" "$WORK/second.err" || fail "the second board does not name the file"
[ -f "$WORK/first.alive" ] || fail "the first board did not survive the second"
cmp -s "$SETTINGS" "$WORK/before.ini" || fail "the settings file changed"
echo "command line, loopback-only hall and a second board behave"
