#!/usr/bin/env bash
# Takes the README's pictures of the board page and of the stream's lower third over a stage
# (docs/web-board.png, docs/web-overlay.png): the board under Xvfb in a private network
# namespace, Chromium beside it.
# Usage: tools/web-board-screenshots.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
build="$(realpath "$1")"
out="$(realpath -m "${2:-$(dirname "$0")/../docs}")"
here="$(realpath "$(dirname "$0")")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/scoreboard" "$work/"

unshare -n bash -s "$work" "$out" "$build" "$here" <<'INNER'
set -euo pipefail
work="$1"; out="$2"; build="$3"; here="$4"
source "$here/hallnet.sh"
hall_network
free_display
trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
HOME="$work" SB_DISPLAY="$DISPLAY" /usr/bin/python3 "$here/../tests/e2e/web_board.py" \
  --board "$work/scoreboard" --url http://10.23.0.1:23532 --sbterm "$build/tools/sbterm" \
  --screenshots "$out"
INNER
