# The router's clock: /proc/uptime grows by the second.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/tools.d/lan-lib.sh"
write_uptime
service_ready clock
while :; do
    sleep 1
    write_uptime
done
