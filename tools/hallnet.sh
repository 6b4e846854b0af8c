# Sourced by the picture scripts inside their own `unshare -n`: one hall network, the board's
# computer at 10.23.0.1/24 on a veth pair, so the board broadcasts there and nowhere else.
hall_network() {
  ip link set lo up
  ip link add hall0 type veth peer name hall1
  ip link set hall1 up
  ip addr add 10.23.0.1/24 brd + dev hall0
  ip link set hall0 up
}

# Starts an X server (Xvfb, WIDTHxHEIGHT, default 1920x1080) on a display no other holds, as
# DISPLAY; its process number in XVFB_PID. Picture scripts and tests may run side by side.
free_display() {
  local number fd
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1:-1920x1080}x24" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 10 number <&"$fd" || { echo "Xvfb did not start" >&2; return 1; }
  exec {fd}<&-
  export DISPLAY=":$number"
}
