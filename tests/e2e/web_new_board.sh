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
play_pages web_new_board.py "the contest on a new board went wrong"
