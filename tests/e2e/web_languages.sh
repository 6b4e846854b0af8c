#!/usr/bin/env bash
# The pages in English and in Traditional Chinese: Chromium at 360 x 740 set to en-US, then to
# zh-TW, on every page against the real board; the 简 / 繁 / EN switch, remembered across a
# reload; the board's language for a browser that asks for none of them (web_languages.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
settings='[参数]\r\n文字内容2=校园歌手大赛\r\n[表头参数]\r\n全参赛队数=4\r\n全评委数=2\r\n观众端显示排名=1\r\n'
settings+='显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n'
settings+='显示数值2OOXX1=张三\r\n显示数值3OOXX1=李四\r\n显示数值4OOXX1=王<b>五</b>\r\n'
settings+='显示数值2OOXX2=一班\r\n显示数值3OOXX2=二班\r\n显示数值4OOXX2=三班\r\n'
settings+='[scoreboard]\r\nlanguage=0\r\n'
install_board "$(printf "$settings")"
start_listener
play_pages web_languages.py "a page showed a text outside its language"
