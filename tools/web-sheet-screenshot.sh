#!/usr/bin/env bash
# Takes the README's picture of a judge's pad with a scoring sheet (docs/web-judge-sheet.png,
# 360 px wide): the pad of tests/e2e/web_sheet.py with the sheet typed in, before it is sent,
# the board in a private network namespace and Chromium beside it.
# Usage: tools/web-sheet-screenshot.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
build="$(realpath "$1")"
out="$(realpath -m "${2:-$(dirname "$0")/../docs}")"
here="$(realpath "$(dirname "$0")")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/scoreboard" "$work/"
printf '[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n[scoreboard]\r\ncriteria=内容:40:1:1,语言表达:30:0.5:1,仪态:20:0.1:0.5\r\n' |
  iconv -f UTF-8 -t GBK > "$work/写配置项.ini"

unshare -n bash -s "$work" "$out" "$build" "$here" <<'INNER'
set -euo pipefail
work="$1"; out="$2"; build="$3"; here="$4"
source "$here/hallnet.sh"
hall_network
HOME="$work" SB_SHEET_PICTURE="$out/web-judge-sheet.png" /usr/bin/python3 \
  "$here/../tests/e2e/web_sheet.py" --board "$work/scoreboard" --url http://10.23.0.1:23532 \
  --sbterm "$build/tools/sbterm"
INNER
