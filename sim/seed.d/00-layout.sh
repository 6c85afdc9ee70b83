# The folders every router has, before any part fills them.
SIM_DIR=$1
for d in proc/net sys/class/net tmp var/config etc; do
    mkdir -p "$SIM_DIR/root/$d"
done
