# The mesh device database: the other nodes of the mesh (state/mesh/nodes, one identifier a line), served on
# the router's socket to whoever asks, as the platform's database does.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
socket=$(root_path /tmp/devicedb/server_link)
mkdir -p "${socket%/*}"
rm -f "$socket"
if [ -z "${DEVICEDB_SERVER:-}" ] || [ ! -x "$DEVICEDB_SERVER" ]; then
    sim_log "devicedb-server not found: the mesh lists no other node"
    service_ready devicedb
    exit 0
fi
# shellcheck disable=SC2046
set -- $(state_get mesh/nodes)
"$DEVICEDB_SERVER" "$socket" "$@" &
server=$!
tries=0
until [ -S "$socket" ] || [ $tries -ge 100 ]; do
    sleep 0.05
    tries=$((tries + 1))
done
[ -S "$socket" ] || sim_log "devicedb-server did not listen on $socket"
service_ready devicedb
wait "$server"
