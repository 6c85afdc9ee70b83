# The router's clock: /proc/uptime grows by the second.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/tools.d/lan-lib.sh"
while :; do
    write_uptime
    sleep 1
done
