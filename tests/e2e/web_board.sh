#!/usr/bin/env bash
# The board page beside the board itself: the board on an X display (Xvfb, 1920x1080), Chromium
# at 1920x1080 and 1280x720 showing /board, the overlays on a transparent background, and a
# computer outside the hall's subnet refused (web_board.py).
source "$(dirname "$0")/lib.sh"
need_browser
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
trap 'end_namespaces; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT

make_hosts
# A second address of the terminals' host, outside the board's subnet but routed to it.
ip -n "$NS_TERM" addr add 10.232.0.2/24 dev "${TAG}v1"
ip -n "$NS_BOARD" route add 10.232.0.0/24 dev "${TAG}v0"
install_board ""
start_listener
start_display
play_pages web_board.py "the board page does not show the board"
