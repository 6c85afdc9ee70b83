# /proc/uptime as of now.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/tools.d/lan-lib.sh"
write_uptime
