# The LAN service's first start: its settings applied.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/tools.d/lan-lib.sh"
lan_apply_settings
lan_publish lan-status=started
