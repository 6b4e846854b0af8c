#!/usr/bin/env bash
# Tries the Debian package on this machine: lintian finds no error in it; it installs with
# apt; the programs answer --version and --help; the board starts offscreen in a private
# network namespace, as a user with no settings file, keeps its files in that user's data
# folder and answers a host's join; a workbook of the results is written; the package removes
# cleanly.
# Usage: tests/package/trial.sh PATH.deb   (as root: it installs and removes the package)
set -euo pipefail
deb="$(realpath "${1:?usage: $0 PATH.deb}")"
cd "$(dirname "$0")/../.."
script/bootstrap lintian
fail() { echo "package trial: FAIL: $*" >&2; exit 1; }
version="$(dpkg-deb -f "$deb" Version)"

lintian --fail-on error "$deb" >&2 \
  || fail "lintian reports errors"
dpkg-deb -f "$deb" Depends | grep -q xlsxwriter \
  || fail "the package does not depend on the spreadsheet writer it loads: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libfreexl \
  || fail "the package does not depend on the .xls reader it links: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libsdl2-2.0-0 \
  || fail "the package does not depend on the sound library it links: $(dpkg-deb -f "$deb" Depends)"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
work="$(mktemp -d)"
board=""
cleanup() {
  [ -z "$board" ] || kill "$board" 2>/dev/null || true
  rm -rf "$work"
  apt-get remove -y -qq scoreboard >/dev/null 2>&1 || true
}
trap cleanup EXIT

[ "$(scoreboard --version)" = "scoreboard $version" ] || fail "scoreboard --version: $(scoreboard --version)"
[ "$(sbterm --version)" = "sbterm $version" ] || fail "sbterm --version"
scoreboard --help | grep -q -- '--settings <path>' || fail "scoreboard --help"
for page in scoreboard sbterm; do
  [ -f "/usr/share/man/man1/$page.1.gz" ] || fail "no man page for $page"
done
[ -f /usr/share/applications/scoreboard.desktop ] || fail "no desktop entry"

# The board in a namespace of its own, for a user whose data folder is empty: the host's join
# is answered, and the lock is in the data folder, not beside the program.
export HOME="$work/home"
mkdir -p "$HOME"
unshare -n bash -euo pipefail -c '
  ip link set lo up
  QT_QPA_PLATFORM=offscreen scoreboard >"$1/board.log" 2>&1 &
  board=$!
  trap "kill \$board 2>/dev/null || true" EXIT
  for _ in $(seq 100); do
    [ -e "$HOME/.local/share/scoreboard/写配置项.ini.lock" ] && break
    sleep 0.1
  done
  sbterm --listen 3 host join >"$1/heard" 2>&1 || true
  kill $board; wait $board || true
' trial "$work" || fail "the namespace could not be made"
grep -q '^主持人:允许加入:' "$work/heard" \
  || fail "the host's join was not answered; heard: $(cat "$work/heard"); board: $(cat "$work/board.log")"
[ -d "$HOME/.local/share/scoreboard" ] || fail "the board did not use the user's data folder"
# The spreadsheet writer is loaded only when a workbook is written: the package must bring it.
QT_QPA_PLATFORM=offscreen scoreboard --results "$work/results.xlsx" >"$work/export.log" 2>&1 \
  || fail "scoreboard --results results.xlsx: $(cat "$work/export.log")"
[ "$(head -c 2 "$work/results.xlsx")" = "PK" ] || fail "results.xlsx is not a workbook"
# An .xls list, written by tests/xls_corpus.cpp, imported into a settings file of its own.
cp fuzz/corpus/xls/list "$work/名单.xls"
scoreboard --settings "$work/名单.ini" --import "$work/名单.xls" >"$work/import.log" 2>&1 \
  || fail "scoreboard --import 名单.xls: $(cat "$work/import.log")"
grep -q "$(printf '\xcf\xd4\xca\xbe\xca\xfd\xd6\xb52OOXX1=\xd5\xc5\xce\xb0')" "$work/名单.ini" \
  || fail "the .xls list did not give 张伟 as contestant 1"
# The clock's cues through the installed SDL, into a file by SDL's disk driver (no sound card
# needed): both sounds are played and the file holds them, and the report is in the
# language LC_ALL asks for.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/cues.raw" SDL_DISKAUDIODELAY=1 LC_ALL=zh_CN.UTF-8 \
  scoreboard --settings "$work/名单.ini" --sound-check >"$work/cues.log" 2>&1 \
  || fail "scoreboard --sound-check: $(cat "$work/cues.log")"
grep -q '^计时归零铃声：铃声$' "$work/cues.log" || fail "scoreboard --sound-check: $(cat "$work/cues.log")"
[ "$(stat -c %s "$work/cues.raw")" -gt 100000 ] || fail "--sound-check played too little"
ls /usr/bin | grep -q '写配置项' && fail "the board wrote beside the program in /usr/bin"

apt-get remove -y -qq scoreboard >/dev/null
[ ! -e /usr/bin/scoreboard ] || fail "/usr/bin/scoreboard is still there after removal"
echo "package trial: $(basename "$deb") passed" >&2
