# Two satellite nodes extend the mesh; each keeps its recovery key under its identifier.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
state_set mesh/nodes "$(printf 'node-3c7a91\nnode-5be204')"
