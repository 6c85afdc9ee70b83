# The host reports of the LAN: leases (renewed as their clients would), detected hosts, the device list,
# the Ethernet station reports and the managed devices.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/tools.d/lan-lib.sh"
lan_renew_leases
lan_write_reports
