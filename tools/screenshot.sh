#!/usr/bin/env bash
# Takes a screenshot of the board at 1920x1080 with a sample contest, for the README.
# Runs the board under Xvfb in a private network namespace, so nothing leaves the machine.
# Usage: tools/screenshot.sh BUILD_DIR OUTPUT.png
set -euo pipefail
build="$(realpath "$1")"
out="$(realpath -m "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/scoreboard" "$work/"

{
  printf '[参数]\r\n文字内容2=2026年度职工知识竞赛\r\n字体大小2=30\r\n字体颜色2=65535\r\n'
  printf '字体颜色11=16777215\r\n字体名称11=黑体\r\n'
  printf '文字内容5=3号选手\r\n文字内容6=参赛单位\r\n文字内容7=评委打分\r\n文字内容8=观众支持\r\n'
  printf '文字内容9=得分\r\n文字内容10=排名\r\n'
  for n in 5 6 7 8 9 10; do printf '字体颜色%d=16777215\r\n' "$n"; done
  printf '[表头参数]\r\n全参赛队数=7\r\n全评委数=5\r\n'
  judges=(甲 乙 丙 丁 戊)
  for j in 0 1 2 3 4; do printf '显示数值1OOXX%d=%s\r\n' $((j + 3)) "${judges[$j]}"; done
  names=(张伟 王芳 李娜 刘洋 陈静 杨帆)
  units=(一车间 二车间 质检部 财务部 研发中心 后勤处)
  marks=("9.5 9 9.2 8.8 9.1" "8.5 8.7 9 8.2 8.6" "9.8 9.6 9.7 9.9 9.5" "7.9 8.4 8 8.1 8.3" "9 9.1 8.9 9.3 9.2" "" )
  for i in 0 1 2 3 4 5; do
    r=$((i + 2))
    printf '显示数值%dOOXX1=%s\r\n显示数值%dOOXX2=%s\r\n' $r "${names[$i]}" $r "${units[$i]}"
    c=3
    for m in ${marks[$i]}; do printf '显示数值%dOOXX%d=%s\r\n' $r $c "$m"; c=$((c + 1)); done
    printf '显示数值%dOOXX8=%d\r\n' $r $(( (i * 37) % 90 + 10 ))
  done
  printf '[单元格参数]\r\n'
  for c in $(seq 1 20); do printf '背景颜色1OOXX%d=7346457\r\n' "$c"; done
  for k in $(seq 1 20); do printf '字体颜色%d=16777215\r\n加粗%d=真\r\n' "$k" "$k"; done
} | iconv -f UTF-8 -t GBK > "$work/写配置项.ini"

unshare -n bash -s "$work" "$out" "$build" <<'INNER'
set -euo pipefail
work="$1"; out="$2"; build="$3"
ip link set lo up
ip link add hall0 type veth peer name hall1
ip link set hall1 up
ip addr add 10.23.0.1/24 brd + dev hall0
ip link set hall0 up
Xvfb :57 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=:57 QT_QPA_PLATFORM=xcb "$work/scoreboard" >/dev/null 2>&1 &
board=$!
sleep 2
drops=("" "9.5 8.8" "9 8.2" "9.9 9.5" "8.4 7.9" "9.3 8.9")
for row in 1 2 3 4 5; do
  set -- ${drops[$row]}
  "$build/tools/sbterm" host select "$row"; sleep 0.1
  "$build/tools/sbterm" host drop-highest "$1"; sleep 0.1
  "$build/tools/sbterm" host drop-lowest "$2"; sleep 0.1
done
"$build/tools/sbterm" host select 3
"$build/tools/sbterm" host compute
sleep 1.2
DISPLAY=:57 /usr/bin/import -window root "$out"
kill "$board" "$xvfb"
INNER
echo "wrote $out"
