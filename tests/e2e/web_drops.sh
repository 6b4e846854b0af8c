#!/usr/bin/env bash
# The host console's warning before a compute with drops not named, on an earlier board's file
# (去分方式 主持人指定), in Chromium against the real board (web_drops.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
settings='[表头参数]\r\n全参赛队数=4\r\n全评委数=5\r\n'
settings+='显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n显示数值1OOXX6=丁\r\n'
settings+='显示数值1OOXX7=戊\r\n显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n显示数值4OOXX1=王五\r\n'
install_board "$(printf "$settings")"
start_listener
play_pages web_drops.py "the warning before a compute without drops went wrong"
