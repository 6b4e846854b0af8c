#!/bin/bash
# Makes the README's pictures of the operator's windows with Xvfb: docs/format-panel.png,
# docs/competition-settings.png and docs/terminals-window.png, or those of the modes named
# (format, competition, terminals). The showcase saves the screen itself. It opens no socket,
# and it is run only inside a private network namespace all the same.
#   sudo unshare -n tools/readme-screenshots.sh [build-dir [mode ...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
modes=("$@")
[ ${#modes[@]} -eq 0 ] && modes=(format competition terminals)
declare -A out=([format]=docs/format-panel.png [competition]=docs/competition-settings.png
                [terminals]=docs/terminals-window.png)
ip link set lo up 2>/dev/null || true
for mode in "${modes[@]}"; do
    [ -n "${out[$mode]:-}" ] || { echo "unknown mode: $mode" >&2; exit 2; }
    Xvfb :99 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 2
    DISPLAY=:99 QT_QPA_PLATFORM=xcb timeout 30 "$build/tools/sbshowcase" "$mode" "${out[$mode]}" \
        >/dev/null 2>&1 || { kill "$xvfb"; echo "no screenshot for $mode" >&2; exit 1; }
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    echo "wrote ${out[$mode]}"
done
