#!/usr/bin/env bash
# The real board starts under an X server in a private network namespace, shows its window
# full-screen, and ends with exit code 0 when the operator closes it with Ctrl+Q.
source "$(dirname "$0")/lib.sh"

command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
make_hosts
install_board ""

# Xvfb picks a free display itself: tests running side by side must not share one.
exec {displayfd}<> <(:)
ip netns exec "$NS_BOARD" Xvfb -displayfd "$displayfd" -screen 0 1280x720x24 -nolisten tcp \
  >/dev/null 2>&1 &
XVFB_PID=$!
trap 'kill $XVFB_PID 2>/dev/null || true; cleanup' EXIT
read -r -t 10 number <&"$displayfd" || fail "Xvfb did not start"
display=":$number"

ip netns exec "$NS_BOARD" env DISPLAY="$display" QT_QPA_PLATFORM=xcb "$WORK/scoreboard" \
  > "$WORK/board.log" 2>&1 &
BOARD_PID=$!

window=""
for _ in $(seq 100); do
  window="$(DISPLAY="$display" xdotool search --onlyvisible --class scoreboard 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the board showed no window: $(cat "$WORK/board.log")"
geometry="$(DISPLAY="$display" xdotool getwindowgeometry "$window")"
grep -q "Geometry: 1280x720" <<<"$geometry" || fail "the window does not fill the screen: $geometry"

DISPLAY="$display" xdotool windowfocus --sync "$window" key ctrl+q || true
for _ in $(seq 50); do kill -0 "$BOARD_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$BOARD_PID" 2>/dev/null && fail "Ctrl+Q did not close the board"
set +e
wait "$BOARD_PID"
code=$?
set -e
BOARD_PID=""
[ "$code" -eq 0 ] || fail "the board exited with code $code"
[ -e "$WORK/写配置项.ini" ] && fail "a first start must not create the settings file"
echo "board started full-screen and exited with code 0"
