# The station report as the reporting service leaves it, with its time; a wifi host that is new
# associates now.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
now=$(date +%s)
for key in $(hosts); do
    [ "$(state_get "hosts/$key/link")" = wifi ] && [ ! -f "$SIM_DIR/state/hosts/$key/assoc" ] &&
        state_set "hosts/$key/assoc" "$now"
done
sh "$SIM_DIR/bin/wlan_report" | root_write /tmp/output_wifi
printf '%s\n' "$now" | root_write /tmp/ts_output_wifi
