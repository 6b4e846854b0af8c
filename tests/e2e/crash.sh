#!/usr/bin/env bash
# Kills the real board with SIGKILL at random moments while votes and marks stream in, and
# restarts it. Beside the board, other programs read the record all the while: the board's own
# exports, and the sqlite3 shell as any program might. After every kill the contest record must
# hold every vote the board confirmed and every mark it acknowledged; after the restart the
# settings file must parse and hold them too (the board brings it up to date from the record).
source "$(dirname "$0")/lib.sh"

command -v sqlite3 >/dev/null || skip "sqlite3 is not installed"
make_hosts
install_board $'[表头参数]\r\n全参赛队数=2\r\n全评委数=1\r\n显示数值1OOXX3=甲\r\n显示数值2OOXX1=A\r\n'
state="$WORK/terminal.state"
record="$WORK/写配置项.record.db"
hex() { printf '%s' "$1" | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -d ' \n'; }
# The last value the record holds for a key of the settings file.
recorded() {
  # A read waits out the board's own write rather than reading nothing.
  sqlite3 -cmd '.timeout 5000' "$record" "SELECT CAST(after AS TEXT) FROM effects WHERE name = X'$(hex "$1")' \
    ORDER BY change DESC, seq DESC LIMIT 1" 2>/dev/null || true
}
in_file() {
  iconv -f GBK -t UTF-8 "$WORK/写配置项.ini" | sed -n "s/^$1=\([0-9]*\)\r$/\1/p"
}
# Waits (at most 10 s: a loaded machine starts the board slowly) until the settings file
# holds at least the confirmed votes and the acknowledged mark.
file_caught_up() {
  local votes mark
  for _ in $(seq 100); do
    votes="$(in_file 显示数值2OOXX4)"; mark="$(in_file 显示数值2OOXX3)"
    [ "${votes:-0}" -ge "$confirmed" ] && [ "${mark:-0}" -ge "$acked" ] && return 0
    sleep 0.1
  done
  return 1
}
# Readers in a loop until killed; each pass that worked leaves a line in readers.log.
readers() {
  while :; do
    QT_QPA_PLATFORM=offscreen "$WORK/scoreboard" --results "$WORK/live.csv" \
      --history "$WORK/live-history.csv" >/dev/null 2>&1 && echo export >> "$WORK/readers.log"
    # A read waits out the board's own write rather than reading nothing.
  sqlite3 -cmd '.timeout 5000' "$record" "SELECT count(*) FROM changes" >/dev/null 2>&1 \
      && echo sqlite3 >> "$WORK/readers.log"
  done
}
: > "$WORK/readers.log"
rounds=6
confirmed=0
acked=0
for round in $(seq $rounds); do
  start_board
  sleep 0.5
  # What was acknowledged before the last kill comes into the settings file.
  file_caught_up || fail "round $round: a confirmed vote or acknowledged mark is not in the file"
  file="$(iconv -f GBK -t UTF-8 "$WORK/写配置项.ini")" || fail "round $round: the file is not GBK text"
  grep -q $'^\\[表头参数\\]\r$' <<<"$file" || fail "round $round: the file lost its section"

  ip netns exec "$NS_TERM" "$BIN_DIR/tests/crash_terminal" 10.231.0.1 3 "$state" > "$WORK/round.log" &
  driver=$!
  readers &
  reading=$!
  sleep "0.$(( RANDOM % 9 + 1 ))$(( RANDOM % 10 ))"
  sleep "$(( RANDOM % 2 ))"
  kill -9 "$BOARD_PID"
  wait "$BOARD_PID" 2>/dev/null || true
  BOARD_PID=""
  wait "$driver"
  kill "$reading" 2>/dev/null || true
  wait "$reading" 2>/dev/null || true
  read -r votes_sent confirmed marks_sent last_mark acked < "$state"
  votes="$(recorded 显示数值2OOXX4)"; mark="$(recorded 显示数值2OOXX3)"
  votes="${votes:-0}"; mark="${mark:-0}"
  echo "round $round: record has $votes votes (confirmed $confirmed, sent $votes_sent)," \
       "mark $mark (acknowledged $acked, sent up to $last_mark)"
  [ "$votes" -ge "$confirmed" ] || fail "round $round: a confirmed vote is not in the record"
  [ "$votes" -le "$votes_sent" ] || fail "round $round: more votes than were sent"
  [ "$mark" -ge "$acked" ] || fail "round $round: an acknowledged mark is not in the record"
  [ "$mark" -le "$last_mark" ] || fail "round $round: a mark that was never sent"
  [ "$confirmed" -gt 0 ] || fail "round $round: the board confirmed nothing"
done
start_board
file_caught_up || fail "after the last kill: a vote or a mark is not in the file"
[ "$(grep -c export "$WORK/readers.log")" -gt 0 ] || fail "no export ever ran beside the board"
echo "exports beside the board: $(grep -c export "$WORK/readers.log"), sqlite3 reads:" \
     "$(grep -c sqlite3 "$WORK/readers.log")"
echo "survived $rounds kills: $votes votes recorded, $confirmed confirmed, last acknowledged mark $acked"
