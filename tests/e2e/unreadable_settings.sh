#!/usr/bin/env bash
# A settings file that exists but cannot be read whole (a pipe, a device, a file far
# larger than any settings file, one without read permission for the user) stops the board and
# every command with exit 1 and a reason, at once: nothing waits on it, runs out of memory, or
# writes a new board over it. (A folder is refused by the command line already.)
source "$(dirname "$0")/lib.sh"

make_hosts
install_board
cd "$WORK"
mkfifo pipe.ini
ln -s /dev/zero zero.ini
truncate -s 17M large.ini
printf '[表头参数]\r\n' > locked.ini
chmod 000 locked.ini
mkdir stick
printf '姓名\n张伟\n' > list.csv

run() {
  set +e
  timeout 20 ip netns exec "$NS_BOARD" env QT_QPA_PLATFORM=offscreen "$WORK/scoreboard" "$@" \
    > "$WORK/out" 2> "$WORK/err"
  code=$?
  set -e
}

cases=(pipe.ini zero.ini large.ini)
# Root reads a file whatever its mode: the unreadable one only counts for another user.
[ "$(id -u)" -ne 0 ] && cases+=(locked.ini)
for settings in "${cases[@]}"; do
  before="$(stat -c '%F %s %Y' "$settings")"
  for command in start results history import backup; do
    case $command in
      start) args=() ;;
      results) args=(--results r.csv) ;;
      history) args=(--history h.csv) ;;
      import) args=(--import list.csv) ;;
      backup) args=(--backup stick) ;;
    esac
    run --settings "$settings" "${args[@]}"
    [ "$code" -eq 1 ] || fail "$command on $settings exited with $code: $(cat err)"
    grep -q "cannot" err || fail "$command on $settings gave no reason: $(cat err)"
    [ "$(stat -c '%F %s %Y' "$settings")" = "$before" ] || fail "$command changed $settings"
    [ ! -e r.csv ] && [ ! -e h.csv ] || fail "$command on $settings wrote an export"
    [ -z "$(ls stick)" ] || fail "$command on $settings wrote a backup: $(ls stick)"
  done
done
echo "every command refused each unreadable settings file, at once, and changed nothing"
