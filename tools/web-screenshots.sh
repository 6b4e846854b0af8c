#!/usr/bin/env bash
# Takes the README's pictures of the browser pages (docs/web-*.png, 360 px wide): the board
# with a sample contest in a private network namespace, Chromium beside it; then the judges'
# report page of that contest's results PDF (docs/judges-report.png, with pdftoppm).
# With --english the hall speaks English: the contest typed in English, the board set to
# English (language=2) and the phones too (en-US); the pictures are named *-en.png.
# Usage: tools/web-screenshots.sh [--english] BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
lang=zh-CN suffix=
[ "${1:-}" = --english ] && { lang=en-US suffix=-en; shift; }
build="$(realpath "$1")"
out="$(realpath -m "${2:-$(dirname "$0")/../docs}")"
here="$(realpath "$(dirname "$0")")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/scoreboard" "$work/"

if [ "$lang" = en-US ]; then
  title='2026 Staff Knowledge Contest'
  judges=('Judge A' 'Judge B' 'Judge C' 'Judge D' 'Judge E')
  names=('Emma Wilson' 'James Chen' 'Olivia Brown' 'Liam Patel' 'Sophia Garcia' 'Noah Kim')
  units=('Workshop 1' 'Workshop 2' 'Quality' 'Finance' 'R&D Centre' 'Facilities')
  board='[scoreboard]\r\nlanguage=2\r\n'
else
  title=2026年度职工知识竞赛
  judges=(甲 乙 丙 丁 戊)
  names=(张伟 王芳 李娜 刘洋 陈静 杨帆)
  units=(一车间 二车间 质检部 财务部 研发中心 后勤处)
  board=
fi
{
  printf '[参数]\r\n文字内容2=%s\r\n[表头参数]\r\n全参赛队数=6\r\n全评委数=5\r\n' "$title"
  for j in 0 1 2 3 4; do printf '显示数值1OOXX%d=%s\r\n' $((j + 3)) "${judges[$j]}"; done
  marks=("9.5 9 9.2 8.8 9.1" "8.5 8.7 9 8.2 8.6" "9.8 9.6 9.7 9.9 9.5" "" "" "")
  votes=(36 12 58 0 0 0)
  for i in 0 1 2 3 4 5; do
    r=$((i + 2))
    printf '显示数值%dOOXX1=%s\r\n显示数值%dOOXX2=%s\r\n' $r "${names[$i]}" $r "${units[$i]}"
    c=3
    for m in ${marks[$i]}; do printf '显示数值%dOOXX%d=%s\r\n' $r $c "$m"; c=$((c + 1)); done
    printf '显示数值%dOOXX8=%d\r\n' $r "${votes[$i]}"
  done
  printf '%b' "$board"
} | iconv -f UTF-8 -t GBK > "$work/写配置项.ini"

unshare -n bash -s "$work" "$out" "$build" "$here" "$lang" "$suffix" <<'INNER'
set -euo pipefail
work="$1"; out="$2"; build="$3"; here="$4"; lang="$5"; suffix="$6"
source "$here/hallnet.sh"
hall_network
HOME="$work" /usr/bin/python3 "$here/../tests/e2e/web_contest.py" --board "$work/scoreboard" \
  --url http://10.23.0.1:23532 --sbterm "$build/tools/sbterm" --screenshots "$out" --lang "$lang"
# The round's table is the first page of the results, its judges' report the second.
QT_QPA_PLATFORM=offscreen "$work/scoreboard" --results "$work/results.pdf" >/dev/null
pdftoppm -f 2 -l 2 -r 72 -png -singlefile "$work/results.pdf" "$out/judges-report$suffix"
INNER
