#!/usr/bin/env bash
# A contest played from phones on a new board: no settings file, nothing named first. Three
# judge pads, audience pages and a UDP listener; the board is killed during contestant 3 with a
# mark pending and started again (web_new_board.py).
source "$(dirname "$0")/lib.sh"

PY=/usr/bin/python3
[ -x "$PY" ] || PY="$(command -v python3 || true)"
[ -n "$PY" ] || skip "python3 is not installed"
chromium --version >/dev/null 2>&1 || skip "chromium is not installed"
chromedriver --version >/dev/null 2>&1 || skip "chromedriver is not installed"
"$PY" -c 'from selenium import webdriver' 2>/dev/null || skip "python3-selenium is not installed"

end_namespaces() {
  for ns in "$NS_BOARD" "$NS_TERM"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do
      [ "$pid" = "$LISTEN_PID" ] || kill -9 "$pid" 2>/dev/null || true
    done
  done
  cleanup
}
trap end_namespaces EXIT

make_hosts
install_board ""
start_listener
mkdir -p "$WORK/home"

ip netns exec "$NS_TERM" env HOME="$WORK/home" "$PY" "$(dirname "$0")/web_new_board.py" \
  --board "$WORK/scoreboard" --prefix "ip netns exec $NS_BOARD" \
  --url http://10.231.0.1:23532 --sbterm "$BIN_DIR/tools/sbterm" --heard "$WORK/heard" \
  || { echo "--- board log:"; cat "$WORK/board.log"; fail "the contest on a new board went wrong"; }
