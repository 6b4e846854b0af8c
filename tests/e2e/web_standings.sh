#!/usr/bin/env bash
# The standings on the audience's phones for each setting, and the reveal on /overlay, in
# Chromium against the real board, killed and started again in between (web_standings.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
settings='[表头参数]\r\n全参赛队数=20\r\n全评委数=3\r\n叠加层揭晓秒数=3\r\n'
settings+='显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n'
settings+='显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n显示数值4OOXX1=<b>x</b>\r\n'
settings+='显示数值5OOXX1=欧阳娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜娜\r\n'
settings+='显示数值2OOXX2=一班\r\n显示数值3OOXX2=二班\r\n显示数值4OOXX2=三班\r\n显示数值5OOXX2=四班\r\n'
for n in $(seq 5 19); do
  settings+="显示数值$((n + 1))OOXX1=选手$n\\r\\n显示数值$((n + 1))OOXX2=第${n}组\\r\\n"
done
install_board "$(printf "$settings")"
start_listener
play_pages web_standings.py "the standings or the reveal went wrong"
