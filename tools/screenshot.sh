#!/usr/bin/env bash
# Takes a screenshot of the board at 1920x1080 (or WIDTHxHEIGHT) with a sample contest, for the
# README. The board starts new, with no settings file, and keeps the look it starts with: the
# first run only writes the new board's file; the contest is then added to the file as a hall
# would type it (title, teams and judges, names), and the marks, votes, drops and the
# computation come from sbterm as from the terminals.
# With --english the hall speaks English: the new board starts on an English system (so its
# file says language=2), and the contest, the heading boxes included, is typed in English.
# Runs the board under Xvfb in a private network namespace, so nothing leaves the machine.
# Usage: tools/screenshot.sh [--english] BUILD_DIR OUTPUT.png [WIDTHxHEIGHT]
set -euo pipefail
language=zh_CN
[ "${1:-}" = --english ] && { language=en_US; shift; }
build="$(realpath "$1")"
out="$(realpath -m "$2")"
size="${3:-1920x1080}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
here="$(realpath "$(dirname "$0")")"
cp "$build/scoreboard" "$work/"

unshare -n bash -s "$work" "$out" "$build" "$size" "$here" "$language" <<'INNER'
set -euo pipefail
work="$1"; out="$2"; build="$3"; size="$4"; here="$5"
# The system's language, which a new board takes for its own; not the caller's.
unset LC_ALL LC_MESSAGES
export LANG="$6.UTF-8"
source "$here/hallnet.sh"
hall_network
free_display "$size"
trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
sbterm="$build/tools/sbterm"
settings="$work/写配置项.ini"

# 1. A new board: its first change (the host joining on contestant 1) writes its file.
QT_QPA_PLATFORM=xcb "$work/scoreboard" >/dev/null 2>&1 &
board=$!
sleep 2
"$sbterm" host select 1
for _ in $(seq 50); do [ -f "$settings" ] && break; sleep 0.1; done
[ -f "$settings" ] || { echo "the new board wrote no file" >&2; exit 1; }
kill "$board"; wait "$board" 2>/dev/null || true
if [ "$LANG" = en_US.UTF-8 ] && ! grep -q '^language=2' "$settings"; then
  echo "the new board on an English system does not speak English" >&2; exit 1
fi

# 2. The contest as the operator types it: the title, teams and judges, judges' names,
#    contestants and units. Only contest keys are added; the look is the new board's.
#    In English the heading boxes too, which a new board writes in Chinese; the first box
#    names the contestant on stage, and the board writes it.
if [ "$LANG" = en_US.UTF-8 ]; then
  title='2026 Staff Knowledge Contest'
  judges=('Judge A' 'Judge B' 'Judge C' 'Judge D' 'Judge E')
  names=('Emma Wilson' 'James Chen' 'Olivia Brown' 'Liam Patel' 'Sophia Garcia' 'Noah Kim')
  units=('Workshop 1' 'Workshop 2' 'Quality' 'Finance' 'R&D Centre' 'Facilities')
  headings=('Unit' "Judges' marks" 'Audience' 'Score' 'Rank')
else
  title=2026年度职工知识竞赛
  judges=(甲 乙 丙 丁 戊)
  names=(张伟 王芳 李娜 刘洋 陈静 杨帆)
  units=(一车间 二车间 质检部 财务部 研发中心 后勤处)
  headings=()
fi
for n in "${!headings[@]}"; do printf '文字内容%d=%s\r\n' $((n + 6)) "${headings[$n]}"; done \
  > "$work/look.txt"
{
  printf '全参赛队数=7\r\n全评委数=5\r\n'
  for j in 0 1 2 3 4; do printf '显示数值1OOXX%d=%s\r\n' $((j + 3)) "${judges[$j]}"; done
  for i in 0 1 2 3 4 5; do
    printf '显示数值%dOOXX1=%s\r\n显示数值%dOOXX2=%s\r\n' $((i + 2)) "${names[$i]}" \
      $((i + 2)) "${units[$i]}"
  done
} > "$work/contest.txt"
iconv -f GBK -t UTF-8 "$settings" > "$work/file.txt"
grep -q '^\[表头参数\]' "$work/file.txt" || printf '[表头参数]\r\n' >> "$work/file.txt"
awk -v contest="$work/contest.txt" -v look="$work/look.txt" -v title="$title" '
  BEGIN { while ((getline line < look) > 0) { split(line, kv, "="); typed[kv[1]] = line } }
  { split($0, kv, "=") } kv[1] in typed { next }
  { print }
  /^\[参数\]/ { printf "文字内容2=%s\r\n", title; for (k in typed) print typed[k] }
  /^\[表头参数\]/ { while ((getline line < contest) > 0) print line }
' "$work/file.txt" | iconv -f UTF-8 -t GBK > "$settings"

# 3. The contest through the terminals: marks, the audience's votes, drops, and the scores.
QT_QPA_PLATFORM=xcb "$work/scoreboard" >/dev/null 2>&1 &
board=$!
sleep 2
marks=("9.5 9 9.2 8.8 9.1" "8.5 8.7 9 8.2 8.6" "9.8 9.6 9.7 9.9 9.5" "7.9 8.4 8 8.1 8.3"
       "9 9.1 8.9 9.3 9.2")
drops=("9.5 8.8" "9 8.2" "9.9 9.5" "8.4 7.9" "9.3 8.9")
for row in 1 2 3 4 5; do
  "$sbterm" host select "$row"; sleep 0.1
  set -- ${marks[$((row - 1))]}
  for j in 0 1 2 3 4; do
    "$sbterm" judge mark "${judges[$j]}" "$1"; shift; sleep 0.05
  done
  "$sbterm" --repeat $(( (row * 37) % 90 + 10 )) audience vote; sleep 1.1
  set -- ${drops[$((row - 1))]}
  "$sbterm" host drop-highest "$1"; sleep 0.1
  "$sbterm" host drop-lowest "$2"; sleep 0.1
done
"$sbterm" host select 3
"$sbterm" host compute
sleep 1.2
# The screen as the board page's test reads it (tests/e2e/web_board.py), saved as a PNG.
/usr/bin/python3 -c 'import sys; sys.path.insert(0, sys.argv[1])
from web_board import save_png, x_screen
save_png(sys.argv[3], *x_screen(sys.argv[2]))' "$here/../tests/e2e" "$DISPLAY" "$out"
kill "$board"
INNER
echo "wrote $out"
