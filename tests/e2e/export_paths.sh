#!/usr/bin/env bash
# Exports mid-contest, against a running board on 决赛.csv: an export never writes over the
# contest's own files (whatever name, link or folder spelling leads there), never writes one
# file twice or over a write-protected one, and with a full temporary folder fails instead of
# writing another board's results. Every program runs on the private hosts.
source "$(dirname "$0")/lib.sh"

command -v unshare >/dev/null || skip "unshare is not installed"
make_hosts
install_board
mkdir -p "$WORK/c/sub"
cd "$WORK/c"
SETTINGS="$WORK/c/决赛.csv"
RECORD="$WORK/c/决赛.csv.record.db"
printf '%s' $'[表头参数]\r\n全参赛队数=3\r\n全评委数=2\r\n显示数值1OOXX3=甲\r\n显示数值1OOXX4=乙\r\n显示数值2OOXX1=A\r\n显示数值3OOXX1=B\r\n' \
  | iconv -f UTF-8 -t GBK > "$SETTINGS"

start_listener
ip netns exec "$NS_BOARD" env QT_QPA_PLATFORM=offscreen "$WORK/scoreboard" --settings "$SETTINGS" \
  > "$WORK/board.log" 2>&1 &
BOARD_PID=$!
wait_for "电脑:取回索引"
term host join
term host select 1
wait_for "电脑:选手信息:1:A:10"
term judge mark 甲 9
term judge mark 乙 8
wait_for "主持人:修改选手:2:1:A:9:8::1:2:B:0:0::1"
# The settings file follows the record a moment after the last change.
sleep 0.6
[ -f "$RECORD-wal" ] || fail "the running board keeps no write-ahead log"
[ -f "$SETTINGS.lock" ] || fail "the running board holds no lock file"

# Runs an export with the arguments given; its exit code in $code, stderr in $WORK/err.
export_() {
  set +e
  ip netns exec "$NS_BOARD" env QT_QPA_PLATFORM=offscreen "$WORK/scoreboard" \
    --settings "$SETTINGS" "$@" > "$WORK/out" 2> "$WORK/err"
  code=$?
  set -e
}

export_ --results ok.csv
[ "$code" -eq 0 ] || fail "--results mid-contest exited with $code: $(cat "$WORK/err")"
grep -q "1,1,A,,甲：9,乙：8," ok.csv || fail "the results lack the marks: $(cat ok.csv)"

# The files an export is asked to write instead: each a way to the contest's own files, or a
# file that must stay. Each case: the file whose bytes must not change, then the arguments.
printf 'keep\r\n' > x.csv
printf 'keep\r\n' > ro.csv
chmod 0444 ro.csv
ln -s 决赛.csv settings-link.csv
ln 决赛.csv settings-hard.csv
ln -s "$WORK/c" folder-link
ln -s 决赛.csv.record.db record.csv
ln -s 决赛.csv.record.db-wal wal.csv
ln -s 决赛.csv.lock lock.csv
ln -s 决赛.csv.links links.csv # the links are not there yet: a link to where they will be
ln -s x.csv x-link.csv
cases=(
  "决赛.csv|--results 决赛.csv"
  "决赛.csv|--history ./决赛.csv"
  "决赛.csv|--judges sub/../决赛.csv"
  "决赛.csv|--results folder-link/决赛.csv"
  "决赛.csv|--results $WORK/c/sub/../决赛.csv"
  "决赛.csv|--results settings-link.csv"
  "决赛.csv|--results settings-hard.csv"
  "决赛.csv.record.db|--results record.csv"
  "决赛.csv.record.db-wal|--history wal.csv"
  "决赛.csv.lock|--judges lock.csv"
  "决赛.csv|--results links.csv"
  "x.csv|--results x.csv --history x.csv"
  "x.csv|--results x.csv --judges x-link.csv"
  "x.csv|--results ok.csv --history sub/../x.csv --judges x.csv"
  "ro.csv|--results ro.csv"
  "ro.csv|--history ro.csv"
)
for c in "${cases[@]}"; do
  kept="${c%%|*}"
  read -r -a args <<<"${c#*|}"
  before="$(sha256sum < "$kept")"
  settings_before="$(sha256sum < "$SETTINGS")"
  export_ "${args[@]}"
  [ "$code" -eq 1 ] || fail "${args[*]}: exited with $code, not refused: $(cat "$WORK/err")"
  grep -q "^scoreboard: .\+" "$WORK/err" || fail "${args[*]}: no reason on stderr"
  [ "$(sha256sum < "$kept")" = "$before" ] || fail "${args[*]}: $kept was changed"
  [ "$(sha256sum < "$SETTINGS")" = "$settings_before" ] || fail "${args[*]}: the settings changed"
  [ -L settings-link.csv ] && [ -L links.csv ] && [ -L x-link.csv ] || fail "${args[*]}: a link was replaced"
done
grep -q "write-protected" "$WORK/err" || fail "a read-only file's refusal says: $(cat "$WORK/err")"
[ "$(stat -c %a ro.csv)" = 444 ] || fail "the read-only file's mode changed"

# A full temporary folder: the copy the round in progress is worked out on cannot be written.
# Nothing that looks like results is left, and the refusal says where it failed.
cat > "$WORK/full.sh" <<SCRIPT
set -eu
mkdir -p "$WORK/full"
mount -t tmpfs -o size=64k tmpfs "$WORK/full"
dd if=/dev/zero of="$WORK/full/filler" bs=4k 2>/dev/null || true
set +e
for kind in csv xlsx pdf; do
  TMPDIR="$WORK/full" QT_QPA_PLATFORM=offscreen "$WORK/scoreboard" --settings "$SETTINGS" \
    --results "$WORK/c/full.\$kind" --history "$WORK/c/full-history.csv" 2> "$WORK/full-\$kind.err"
  echo \$? > "$WORK/full-\$kind.code"
done
SCRIPT
ip netns exec "$NS_BOARD" unshare -m bash "$WORK/full.sh" || skip "cannot mount a small file system here"
for kind in csv xlsx pdf; do
  [ "$(cat "$WORK/full-$kind.code")" = 1 ] \
    || fail "--results .$kind with a full temporary folder exited with $(cat "$WORK/full-$kind.code")"
  grep -q "temporary folder" "$WORK/full-$kind.err" \
    || fail "--results .$kind with a full temporary folder says: $(cat "$WORK/full-$kind.err")"
  [ ! -e "full.$kind" ] || fail "--results .$kind with a full temporary folder left full.$kind"
done
[ ! -e full-history.csv ] || fail "--history with a full temporary folder left a file"

term host select 2
wait_for "电脑:选手信息:2:B:10"
echo "OK: the contest's files, one file twice, a read-only file and a full temporary folder"
