#!/usr/bin/env bash
# The browser pages against the real board: Chromium on the terminals' host plays a contest
# (web_contest.py), a UDP listener hears the same updates, the board is killed and restarted.
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
settings='[参数]\r\n文字内容2=网页终端演练\r\n[表头参数]\r\n全参赛队数=5\r\n全评委数=3\r\n'
settings+='显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n'
settings+='显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n显示数值4OOXX1=王<b>五</b>\r\n显示数值5OOXX1=赵六\r\n'
settings+='显示数值2OOXX2=一班\r\n显示数值3OOXX2=二班\r\n显示数值4OOXX2=三班\r\n显示数值5OOXX2=四班\r\n'
install_board "$(printf "$settings")"
start_listener
play_pages web_contest.py "the browser contest went wrong"
