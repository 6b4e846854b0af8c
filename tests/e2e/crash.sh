#!/usr/bin/env bash
# Kills the real board with SIGKILL at random moments while votes and marks stream in, and
# restarts it: after every kill the settings file must parse and hold every vote the board
# confirmed and every mark it acknowledged.
source "$(dirname "$0")/lib.sh"

make_hosts
install_board $'[表头参数]\r\n全参赛队数=2\r\n全评委数=1\r\n显示数值1OOXX3=甲\r\n显示数值2OOXX1=A\r\n'
state="$WORK/terminal.state"
rounds=6
for round in $(seq $rounds); do
  start_board
  sleep 0.5
  ip netns exec "$NS_TERM" "$BIN_DIR/tests/crash_terminal" 10.231.0.1 3 "$state" > "$WORK/round.log" &
  driver=$!
  sleep "0.$(( RANDOM % 9 + 1 ))$(( RANDOM % 10 ))"
  sleep "$(( RANDOM % 2 ))"
  kill -9 "$BOARD_PID"
  wait "$BOARD_PID" 2>/dev/null || true
  BOARD_PID=""
  wait "$driver"
  read -r votes_sent confirmed marks_sent last_mark acked < "$state"
  file="$(iconv -f GBK -t UTF-8 "$WORK/写配置项.ini")" || fail "round $round: the file is not GBK text"
  grep -q $'^\\[表头参数\\]\r$' <<<"$file" || fail "round $round: the file lost its section"
  votes="$(sed -n 's/^显示数值2OOXX4=\([0-9]*\)\r$/\1/p' <<<"$file")"
  mark="$(sed -n 's/^显示数值2OOXX3=\([0-9]*\)\r$/\1/p' <<<"$file")"
  votes="${votes:-0}"; mark="${mark:-0}"
  echo "round $round: file has $votes votes (confirmed $confirmed, sent $votes_sent)," \
       "mark $mark (acknowledged $acked, sent up to $last_mark)"
  [ "$votes" -ge "$confirmed" ] || fail "round $round: a confirmed vote was lost"
  [ "$votes" -le "$votes_sent" ] || fail "round $round: more votes than were sent"
  [ "$mark" -ge "$acked" ] || fail "round $round: an acknowledged mark was lost"
  [ "$mark" -le "$last_mark" ] || fail "round $round: a mark that was never sent"
  [ "$confirmed" -gt 0 ] || fail "round $round: the board confirmed nothing"
done
echo "survived $rounds kills: $votes votes in the file, $confirmed confirmed, last acknowledged mark $acked"
