#!/usr/bin/env bash
# Takes a README picture from a browser test's page at 360 px wide, the board in a private
# network namespace and Chromium beside it, on a small contest (two judges, two contestants):
#   sheet  docs/web-judge-sheet.png: the pad of tests/e2e/web_sheet.py with the scoring sheet
#          typed in, before it is sent;
#   clock  docs/web-host-clock.png: the console of tests/e2e/web_clock.py once the clock has
#          reached its warning.
# Usage: tools/e2e-picture.sh BUILD_DIR OUTPUT_DIR sheet|clock
set -euo pipefail
build="$(realpath "$1")"
out="$(realpath -m "$2")"
case "$3" in
  sheet) board='criteria=内容:40:1:1,语言表达:30:0.5:1,仪态:20:0.1:0.5'
         test=web_sheet.py picture=SB_SHEET_PICTURE=web-judge-sheet.png ;;
  clock) board='audienceClock=1\r\nclockWarning=4'
         test=web_clock.py picture=SB_CLOCK_PICTURE=web-host-clock.png ;;
  *) echo "usage: $0 BUILD_DIR OUTPUT_DIR sheet|clock" >&2; exit 2 ;;
esac
here="$(realpath "$(dirname "$0")")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/scoreboard" "$work/"
printf '[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n[scoreboard]\r\n%b\r\n' "$board" |
  iconv -f UTF-8 -t GBK > "$work/写配置项.ini"

unshare -n bash -s "$work" "$out" "$build" "$here" "$test" "${picture%%=*}" "${picture#*=}" <<'INNER'
set -euo pipefail
work="$1"; out="$2"; build="$3"; here="$4"; test="$5"; variable="$6"; picture="$7"
source "$here/hallnet.sh"
hall_network
env HOME="$work" "$variable=$out/$picture" /usr/bin/python3 "$here/../tests/e2e/$test" \
  --board "$work/scoreboard" --url http://10.23.0.1:23532 --sbterm "$build/tools/sbterm"
INNER
