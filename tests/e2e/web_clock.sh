#!/usr/bin/env bash
# The performance clock from the host console in Chromium against the real board: three phones
# and the overlay show the same second, the colours at the warning and at zero, and the clock
# across a restart of the board (web_clock.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
settings='[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n'
settings+='显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n'
settings+='[scoreboard]\r\naudienceClock=1\r\nclockWarning=4\r\n'
install_board "$(printf "$settings")"
start_listener
play_pages web_clock.py "the clock on the pages went wrong"
