#!/usr/bin/env bash
# A contest played from phones on a new board: no settings file, nothing named first. Three
# judge pads, audience pages and a UDP listener; the board is killed during contestant 3 with a
# mark pending and started again (web_new_board.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
install_board ""
start_listener
mkdir -p "$WORK/home"

ip netns exec "$NS_TERM" env HOME="$WORK/home" "$PY" "$(dirname "$0")/web_new_board.py" \
  --board "$WORK/scoreboard" --prefix "ip netns exec $NS_BOARD" \
  --url http://10.231.0.1:23532 --sbterm "$BIN_DIR/tools/sbterm" --heard "$WORK/heard" \
  || { echo "--- board log:"; cat "$WORK/board.log"; fail "the contest on a new board went wrong"; }
