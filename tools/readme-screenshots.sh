#!/bin/bash
# Makes the docs' pictures (docs/*.png) from a build: every picture the README and the guides
# show is one of the table below, and tests/docs/doc_paths.py refuses a picture that is not.
#   - the operator's windows: sbshowcase on a new board with a sample contest, under Xvfb;
#   - the board with a sample contest played through sbterm (tools/screenshot.sh);
#   - the browser pages and the judges' report of the results PDF (tools/web-screenshots.sh);
#   - the board page and the stream's lower third (tools/web-board-screenshots.sh);
#   - a judge's pad with a scoring sheet and the host console's clock at its warning
#     (tools/e2e-picture.sh);
#   - the board and a judge's pad in English (the board's and the pages' makers, --english).
# The makers run side by side, each in a private network namespace of its own. The pictures
# are made into a scratch folder, each is checked to be a PNG, and then copied to OUT (default
# docs/); a picture that was not made fails the run and names it.
#   tools/readme-screenshots.sh [--out OUT] [BUILD_DIR [PICTURE ...]]   (default build/release)
#   tools/readme-screenshots.sh --list       the pictures it makes, one a line
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)/tools"

# Picture -> the maker that makes it; a maker makes all its pictures in one run.
declare -A maker=(
  [format-panel.png]=showcase:format
  [competition-settings.png]=showcase:competition
  [terminals-window.png]=showcase:terminals
  [board-clock.png]=showcase:clock
  [board.png]=board
  [web-audience.png]=web [web-audience-standings.png]=web [web-judge.png]=web
  [web-host.png]=web [judges-report.png]=web
  [web-board.png]=web-board [web-overlay.png]=web-board
  [web-judge-sheet.png]=web-sheet
  [web-host-clock.png]=web-clock
  [board-en.png]=board-en
  [web-judge-en.png]=web-en
)
mapfile -t all < <(printf '%s\n' "${!maker[@]}" | sort)

out=docs
while [ $# -gt 0 ]; do
  case "$1" in
    --list) printf '%s\n' "${all[@]}"; exit 0 ;;
    --out) out="$2"; shift 2 ;;
    *) break ;;
  esac
done
build="$(realpath "${1:-build/release}")"
shift || true
pictures=("$@")
[ ${#pictures[@]} -eq 0 ] && pictures=("${all[@]}")
for picture in "${pictures[@]}"; do
  [ -n "${maker[$picture]:-}" ] || { echo "no maker for $picture; known: ${all[*]}" >&2; exit 2; }
done
mkdir -p "$out"
out="$(realpath "$out")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The operator's windows: the showcase saves the screen itself. It opens no socket.
showcase() {
  unshare -n bash -s "$here" "$build" "$1" "$work/$2" <<'INNER'
set -euo pipefail
source "$1/hallnet.sh"
ip link set lo up
free_display
trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
QT_QPA_PLATFORM=xcb timeout 30 "$2/tools/sbshowcase" "$3" "$4" >/dev/null 2>&1
INNER
}

# The makers run side by side, each with its own network namespace and X display.
declare -A ran=()
pids=()
for picture in "${pictures[@]}"; do
  run="${maker[$picture]}"
  [ -n "${ran[$run]:-}" ] && continue
  ran[$run]=1
  log="$work/${run//:/-}.log"
  (
    started=$SECONDS
    case "$run" in
      showcase:*) showcase "${run#showcase:}" "$picture" ;;
      board) "$here/screenshot.sh" "$build" "$work/board.png" ;;
      web) "$here/web-screenshots.sh" "$build" "$work" ;;
      web-board) "$here/web-board-screenshots.sh" "$build" "$work" ;;
      web-sheet) "$here/e2e-picture.sh" "$build" "$work" sheet ;;
      web-clock) "$here/e2e-picture.sh" "$build" "$work" clock ;;
      board-en) "$here/screenshot.sh" --english "$build" "$work/board-en.png" ;;
      web-en) "$here/web-screenshots.sh" --english "$build" "$work" ;;
    esac >"$log" 2>&1 || { echo "$run failed:" >&2; tail -n 20 "$log" >&2; }
    echo "$run: $((SECONDS - started)) s" >&2
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

missing=()
for picture in "${pictures[@]}"; do
  if [ "$(head -c 8 "$work/$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = \
       89504e470d0a1a0a ]; then
    cp "$work/$picture" "$out/$picture"
    echo "wrote $out/$picture"
  else
    missing+=("$picture")
  fi
done
[ ${#missing[@]} -eq 0 ] || { echo "not made: ${missing[*]}" >&2; exit 1; }
