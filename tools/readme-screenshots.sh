#!/bin/bash
# Makes docs/format-panel.png and docs/competition-settings.png with Xvfb. The board is run
# only inside a private network namespace, although the showcase tool opens no socket.
#   sudo unshare -n tools/readme-screenshots.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shot() {
    local mode=$1 out=$2 log
    log=$(mktemp)
    Xvfb :99 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 2
    DISPLAY=:99 QT_QPA_PLATFORM=xcb "$build/tools/sbshowcase" "$mode" >"$log" 2>/dev/null &
    local app=$!
    for _ in $(seq 1 40); do grep -q ready "$log" && break; sleep 0.25; done
    sleep 1.5
    DISPLAY=:99 import -window root "$out"
    kill "$app" "$xvfb"
    wait "$app" "$xvfb" 2>/dev/null || true
    rm -f "$log"
}
shot format docs/format-panel.png
shot competition docs/competition-settings.png
