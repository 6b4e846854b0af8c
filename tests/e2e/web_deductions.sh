#!/usr/bin/env bash
# Points taken off from the host console in Chromium against the real board: refusals, the net
# score, the settings file, the record and the results (web_deductions.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
settings='[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n全去最高分=0\r\n全去最低分=0\r\n'
settings+='全是否观众支持计入分=0\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n'
settings+='显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n'
install_board "$(printf "$settings")"
start_listener
play_pages web_deductions.py "points taken off from the host console went wrong"
