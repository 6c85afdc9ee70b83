# The folders every router has, before any part fills them.
SIM_DIR=$1
for d in proc/net sys/class/net tmp var/config etc; do
    mkdir -p "$SIM_DIR/root/$d"
done
# The router has been running for three days: the clock the uptime, the WAN and the counters follow.
mkdir -p "$SIM_DIR/state/system"
printf '%s\n' $(($(date +%s) - 3 * 86400 - 4242)) >"$SIM_DIR/state/system/boot_time"
