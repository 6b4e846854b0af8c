#!/usr/bin/env bash
# A judge's pad on a board with a scoring sheet, in Chromium at 360 x 740: one field per
# criterion, the running total, refusals naming the criterion, the sheet shown once confirmed
# (web_sheet.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
settings='[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n'
settings+='显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n'
settings+='[scoreboard]\r\ncriteria=内容:40:1:1,语言表达:30:0.5:1,仪态:20:0.1:0.5\r\n'
install_board "$(printf "$settings")"
start_listener
play_pages web_sheet.py "the pad's scoring sheet went wrong"
