# Sourced by the picture scripts inside their own `unshare -n`: one hall network, the board's
# computer at 10.23.0.1/24 on a veth pair, so the board broadcasts there and nowhere else.
hall_network() {
  ip link set lo up
  ip link add hall0 type veth peer name hall1
  ip link set hall1 up
  ip addr add 10.23.0.1/24 brd + dev hall0
  ip link set hall0 up
}
