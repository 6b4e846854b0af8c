#!/usr/bin/env bash
# A talent-show round from a new board: a 3-criterion weighted sheet, seven pads and a UDP judge,
# the board's own drops, a deduction from the host console and a tie broken by the chain; every
# output against a table worked out by hand (web_talent_show.py).
source "$(dirname "$0")/lib.sh"
need_browser
trap end_namespaces EXIT

make_hosts
install_board
start_listener
play_pages web_talent_show.py "the talent-show round went wrong"
