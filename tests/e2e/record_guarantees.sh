#!/usr/bin/env bash
# A confirmed change is never lost: the board on an X display with its file windows opened on
# the contest's folder, exports and backups beside it, killed three times right after a
# confirmation (record_guarantees.py).
source "$(dirname "$0")/lib.sh"
need_browser
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
command -v sqlite3 >/dev/null || skip "sqlite3 is not installed"
trap 'end_namespaces; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT

make_hosts
install_board ""
start_listener
# A display no other X server holds (the Windows smoke test and others may run beside).
DISPLAY_NUMBER=""
for n in $(seq 60 99); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
[ -n "$DISPLAY_NUMBER" ] || skip "no free X display"
ip netns exec "$NS_BOARD" Xvfb ":$DISPLAY_NUMBER" -screen 0 1920x1080x24 -nolisten tcp \
  >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
export SB_DISPLAY=":$DISPLAY_NUMBER"
play_pages record_guarantees.py "a confirmed change was lost"
