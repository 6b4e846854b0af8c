#!/usr/bin/env bash
# A short contest, end to end: the real board on one private host, terminals on another.
source "$(dirname "$0")/lib.sh"

make_hosts
install_board $'[表头参数]\r\n全参赛队数=4\r\n全评委数=3\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值1OOXX5=丙\r\n显示数值2OOXX1=A\r\n显示数值3OOXX1=B\r\n显示数值4OOXX1=C\r\n'
start_listener
start_board
wait_for "电脑:取回索引"

term host join
wait_for "主持人:允许加入:3:1:A:0:0::1:2:B:0:0::1:3:C:0:0::1"

term host select 2
wait_for "电脑:选手信息:2:B:10"

term judge join
wait_for "电脑:选手信息:2:B:10" 2
term judge mark 甲 9
wait_for "主持人:修改选手:3:1:A:0:0::1:2:B:9:0::1:3:C:0:0::1"
term judge mark 乙 8
wait_for "主持人:修改选手:3:1:A:0:0::1:2:B:9:0::1:3:C:0:0::1" 2
term judge mark 丙 7
wait_for "主持人:修改选手:3:1:A:0:0::1:2:B:9:7::1:3:C:0:0::1"

term host drop-highest 9
term host drop-lowest 7
term audience vote seat-12
wait_for "电脑:确认支持成功:seat-12"
term host compute
wait_for "主持人:修改选手:3:1:A:0:0:0.0000:2:2:B:9:7:8.0100:1:3:C:0:0:0.0000:2" 2

# The settings file follows the contest record a moment after the last change.
sleep 0.6
settings="$(settings_utf8)"
for line in "显示数值3OOXX3=9" "显示数值3OOXX4=8" "显示数值3OOXX5=7" "显示数值3OOXX6=1" \
            "全临时最高分3=9" "全临时最低分3=7" "文字内容5=2号选手"; do
  grep -qxF "$line"$'\r' <<<"$settings" || fail "settings file lacks $line"
done

# A datagram from outside the board's networks is not a terminal of this hall.
ip -n "$NS_TERM" addr add 10.99.0.2/32 dev "${TAG}v1"
ip netns exec "$NS_BOARD" sysctl -qw net.ipv4.conf.all.rp_filter=0 \
  net.ipv4.conf."${TAG}v0".rp_filter=0
ip -n "$NS_BOARD" route add 10.99.0.2/32 dev "${TAG}v0"
term --to 10.231.0.1 --from 10.99.0.2 host select 3
sleep 1
grep -qF "电脑:选手信息:3:C:10" "$WORK/heard" && fail "the board answered a sender outside its networks"
term --to 10.231.0.1 host select 3
wait_for "电脑:选手信息:3:C:10"

# Bad datagrams do not disturb the board: the largest possible one, invalid GBK, a zero byte
# in the middle, a mark with line breaks, a row beyond the table.
term send "$(head -c 65507 /dev/zero | tr '\0' 'x')"
term send-hex d6f7b3d6c8cb3acff2bac53affff
term send-hex "$(printf '主持人:序号:1' | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -d ' \n')00"
term send-hex "$(printf '评委:得分:甲:' | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -d ' \n')390d0a5b785d0a6b3d31"
term host select 99
term host select 3
sleep 0.5
kill -0 "$BOARD_PID" || fail "the board died on bad input"
settings="$(settings_utf8)"
grep -qxF $'显示数值2OOXX3=9  [x] k=1\r' <<<"$settings" || fail "a mark with line breaks must stay on its line"
grep -q '^\[x\]' <<<"$settings" && fail "a mark added a section to the settings file"

term host init
wait_for "主持人:修改选手:3:1:A:0:0::1:2:B:0:0::1:3:C:0:0::1"
sleep 0.6
settings="$(settings_utf8)"
grep -qxF $'显示数值3OOXX3=\r' <<<"$settings" || fail "marks were not cleared in the file"
grep -qxF $'显示数值3OOXX1=B\r' <<<"$settings" || fail "names must stay"

kill -0 "$BOARD_PID" || fail "the board died"
echo "contest played end to end: $(wc -l < "$WORK/heard") messages heard"
