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
start_display
play_pages record_guarantees.py "a confirmed change was lost"
