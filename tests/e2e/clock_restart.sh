#!/usr/bin/env bash
# The board killed while the performance clock runs, and started again: the clock goes on from
# the start time in the record (it ran while the board was down), and the contestant's time used
# counts the time it was down. The host drives it over its own link (clock_restart.py).
source "$(dirname "$0")/lib.sh"

command -v python3 >/dev/null || skip "python3 is not installed"
make_hosts
install_board $'[表头参数]\r\n全参赛队数=4\r\n全评委数=1\r\n显示数值1OOXX3=甲\r\n[scoreboard]\r\nclockDuration=60\r\n'
host() { ip netns exec "$NS_TERM" python3 "$(dirname "$0")/clock_restart.py" "$WORK" "$@"; }
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])['$2'])" "$1"; }

start_board
before="$(host start)" || fail "the host could not start the clock: $before"
[ "$(field "$before" run)" = True ] || fail "the clock does not run: $before"
since="$(field "$before" since)"
sleep 1
kill -9 "$BOARD_PID"
wait "$BOARD_PID" 2>/dev/null || true
BOARD_PID=""
# Down for two seconds: the clock goes on meanwhile.
sleep 2
start_board
after="$(host look)" || fail "the host could not read the clock after the restart: $after"
echo "before the kill: $before"
echo "after the restart: $after"
[ "$(field "$after" run)" = True ] || fail "the clock is not running after the restart"
[ "$(field "$after" since)" = "$since" ] || fail "the clock did not go on from its recorded start"
[ "$(field "$after" dur)" = 60000 ] || fail "the clock lost its duration"

next="$(host next)" || fail "the host could not select the next contestant: $next"
[ "$(field "$next" run)" = False ] && [ "$(field "$next" started)" = False ] \
  || fail "the next contestant's clock is not ready: $next"
ip netns exec "$NS_BOARD" env QT_QPA_PLATFORM=offscreen "$WORK/scoreboard" \
  --results "$WORK/results.csv" --history "$WORK/history.csv" >/dev/null 2>&1 \
  || fail "the exports failed"
used="$(python3 -c "
import csv, sys
rows = {r['序号']: r for r in csv.DictReader(open(sys.argv[1], encoding='utf-8-sig'))}
print(rows['1'].get('用时', ''))" "$WORK/results.csv")"
echo "contestant 1's 用时: $used"
seconds="${used#*:}"; seconds="${seconds%% *}"
[[ "$used" =~ ^0:[0-9][0-9]$ ]] && [ "$((10#$seconds))" -ge 3 ] \
  || fail "the time used does not count the time the board was down: '$used'"
grep -q '计时:开始' "$WORK/history.csv" || fail "the history does not show the start"
echo "the clock went on from its recorded start across a kill"
