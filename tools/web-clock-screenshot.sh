#!/usr/bin/env bash
# Takes the README's picture of the host console's clock (docs/web-host-clock.png, 360 px
# wide): the console of tests/e2e/web_clock.py once the clock has reached its warning, the
# board in a private network namespace and Chromium beside it.
# Usage: tools/web-clock-screenshot.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
build="$(realpath "$1")"
out="$(realpath -m "${2:-$(dirname "$0")/../docs}")"
here="$(realpath "$(dirname "$0")")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/scoreboard" "$work/"
printf '[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n[scoreboard]\r\naudienceClock=1\r\nclockWarning=4\r\n' |
  iconv -f UTF-8 -t GBK > "$work/写配置项.ini"

unshare -n bash -s "$work" "$out" "$build" "$here" <<'INNER'
set -euo pipefail
work="$1"; out="$2"; build="$3"; here="$4"
source "$here/hallnet.sh"
hall_network
HOME="$work" SB_CLOCK_PICTURE="$out/web-host-clock.png" /usr/bin/python3 \
  "$here/../tests/e2e/web_clock.py" --board "$work/scoreboard" --url http://10.23.0.1:23532 \
  --sbterm "$build/tools/sbterm"
INNER
