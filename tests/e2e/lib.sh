# Shared by the end-to-end tests: two private network hosts joined by a veth pair, so the
# board's broadcasts never leave the test. Exit code 77 tells ctest the test was skipped.
set -euo pipefail

BIN_DIR="${1:?usage: $0 BUILD_DIR}"
TAG="sb$$"
NS_BOARD="${TAG}b"
NS_TERM="${TAG}t"
WORK="$(mktemp -d)"
BOARD_PID=""
LISTEN_PID=""

cleanup() {
  [ -n "$LISTEN_PID" ] && kill "$LISTEN_PID" 2>/dev/null || true
  [ -n "$BOARD_PID" ] && kill -9 "$BOARD_PID" 2>/dev/null || true
  ip netns del "$NS_BOARD" 2>/dev/null || true
  ip netns del "$NS_TERM" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; [ -f "$WORK/heard" ] && { echo "--- heard:"; cat "$WORK/heard"; }; exit 1; }

make_hosts() {
  command -v ip >/dev/null || skip "iproute2 is not installed"
  ip netns add "$NS_BOARD" 2>/dev/null || skip "cannot create network namespaces here (needs root)"
  ip netns add "$NS_TERM" || skip "cannot create network namespaces here"
  ip link add "${TAG}v0" type veth peer name "${TAG}v1" || skip "cannot create veth pairs here"
  ip link set "${TAG}v0" netns "$NS_BOARD"
  ip link set "${TAG}v1" netns "$NS_TERM"
  ip -n "$NS_BOARD" addr add 10.231.0.1/24 brd + dev "${TAG}v0"
  ip -n "$NS_TERM" addr add 10.231.0.2/24 brd + dev "${TAG}v1"
  for ns in "$NS_BOARD" "$NS_TERM"; do
    ip -n "$ns" link set lo up
  done
  ip -n "$NS_BOARD" link set "${TAG}v0" up
  ip -n "$NS_TERM" link set "${TAG}v1" up
}

# The board keeps its settings beside the program, so each test runs its own copy.
install_board() {
  cp "$BIN_DIR/scoreboard" "$WORK/scoreboard"
  if [ -n "${1:-}" ]; then
    printf '%s' "$1" | iconv -f UTF-8 -t GBK > "$WORK/写配置项.ini"
  fi
}

start_board() {
  ip netns exec "$NS_BOARD" env QT_QPA_PLATFORM=offscreen "$WORK/scoreboard" \
    > "$WORK/board.log" 2>&1 &
  BOARD_PID=$!
}

start_listener() {
  : > "$WORK/heard"
  ip netns exec "$NS_TERM" "$BIN_DIR/tools/sbterm" listen > "$WORK/heard" &
  LISTEN_PID=$!
  sleep 0.3
}

term() { ip netns exec "$NS_TERM" "$BIN_DIR/tools/sbterm" "$@"; }

# Waits until a line equal to $1 has been heard $2 times (default 1).
wait_for() {
  local want="$1" times="${2:-1}"
  for _ in $(seq 100); do
    [ "$(grep -cxF -- "$want" "$WORK/heard" || true)" -ge "$times" ] && return 0
    sleep 0.1
  done
  fail "never heard: $want"
}

# Waits until a line starting with $1 has been heard, and prints the last such line.
wait_for_prefix() {
  for _ in $(seq 100); do
    if grep -q -- "^$1" "$WORK/heard"; then grep -- "^$1" "$WORK/heard" | tail -1; return 0; fi
    sleep 0.1
  done
  fail "never heard anything starting with: $1"
}

settings_utf8() { iconv -f GBK -t UTF-8 "$WORK/写配置项.ini"; }

# A 1920x1080 X display on the board's host that no other X server holds (the Windows smoke
# test and others may run beside), in SB_DISPLAY; its server's process number in XVFB_PID.
start_display() {
  local n number=""
  for n in $(seq 60 99); do
    # A lock whose server is gone (one killed with its test) is free, once its lock and socket
    # are removed: the wait below must not take the old socket for the new server's.
    if [ -e "/tmp/.X$n-lock" ]; then
      kill -0 "$(tr -d ' ' < "/tmp/.X$n-lock" 2>/dev/null)" 2>/dev/null && continue
      rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    elif [ -e "/tmp/.X11-unix/X$n" ]; then
      continue
    fi
    number=$n
    break
  done
  [ -n "$number" ] || skip "no free X display"
  ip netns exec "$NS_BOARD" Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp \
    >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
  export SB_DISPLAY=":$number"
}

# The browser tests: Debian's python3 with selenium, chromium and chromedriver, or a skip.
need_browser() {
  PY=/usr/bin/python3
  [ -x "$PY" ] || PY="$(command -v python3 || true)"
  [ -n "$PY" ] || skip "python3 is not installed"
  chromium --version >/dev/null 2>&1 || skip "chromium is not installed"
  chromedriver --version >/dev/null 2>&1 || skip "chromedriver is not installed"
  "$PY" -c 'from selenium import webdriver' 2>/dev/null || skip "python3-selenium is not installed"
}

# Runs a browser test's python script on the terminals' host (it starts the board itself, with
# the UDP listener already hearing); on a failure shows the board's log and fails with $2.
play_pages() {
  mkdir -p "$WORK/home"
  ip netns exec "$NS_TERM" env HOME="$WORK/home" "$PY" "$(dirname "$0")/$1" \
    --board "$WORK/scoreboard" --prefix "ip netns exec $NS_BOARD" \
    --url http://10.231.0.1:23532 --sbterm "$BIN_DIR/tools/sbterm" --heard "$WORK/heard" \
    || { echo "--- board log:"; cat "$WORK/board.log"; fail "$2"; }
}

# A test whose python script starts and kills the board itself (leaving its process number in
# board.pid) ends everything in the two hosts but the listener.
end_namespaces() {
  BOARD_PID="$(cat "$WORK/board.pid" 2>/dev/null || true)"
  for ns in "$NS_BOARD" "$NS_TERM"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do
      [ "$pid" = "$LISTEN_PID" ] || kill -9 "$pid" 2>/dev/null || true
    done
  done
  cleanup
}
