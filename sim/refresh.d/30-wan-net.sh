# The kernel's views of the network, rewritten from the state: /proc/net/dev,
# /sys/class/net/<if>/..., the main routing table, and the port monitor's link events.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/events.d/wan/.lib.sh"

now=$(seconds_up)

# Each interface's state once, for the views below.
for if in $(interfaces); do
    printf '%s\n' "$(operstate_of "$if")" >"$SIM_DIR/state/net/$if/oper"
done
operstate_of() {
    sget "net/$1/oper" down
}

# ---- Counters: they grow with the time each interface has had a link.
net=$(root_path /sys/class/net)
mkdir -p "$net"
for old in "$net"/*; do
    [ -d "$old" ] || continue
    [ -d "$SIM_DIR/state/net/${old##*/}" ] || rm -rf "$old"
done
dev="Inter-|   Receive                                                |  Transmit
 face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed"
for if in $(interfaces); do
    d=$net/$if
    mkdir -p "$d/statistics"
    kind=$(sget "net/$if/kind")
    oper=$(operstate_of "$if")
    t=$(counted_seconds "$if" "$now")
    [ "$oper" = down ] || state_set "net/$if/counted" "$t"
    read -r rate_rx rate_tx <"$SIM_DIR/state/net/$if/rate" || { rate_rx=0 rate_tx=0; }
    rx_bytes=$((rate_rx * t)) tx_bytes=$((rate_tx * t))
    rx_packets=$((rx_bytes / 900)) tx_packets=$((tx_bytes / 600))
    rx_dropped=$((t / 3600)) multicast=$((t / 20))
    [ "$kind" = loopback ] && { rx_packets=$((rx_bytes / 64)) tx_packets=$((rx_bytes / 64)) tx_bytes=$rx_bytes rx_dropped=0 multicast=0; }
    for counter in rx_bytes:$rx_bytes rx_packets:$rx_packets rx_errors:0 rx_dropped:$rx_dropped \
        multicast:$multicast tx_bytes:$tx_bytes tx_packets:$tx_packets tx_errors:0 tx_dropped:0 collisions:0; do
        printf '%s\n' "${counter#*:}" >"$d/statistics/${counter%%:*}"
    done
    dev="$dev
$(printf '%6s:%8d %7d %4d %4d %4d %5d %10d %9d %8d %7d %4d %4d %4d %5d %7d %10d' "$if" "$rx_bytes" "$rx_packets" 0 \
        "$rx_dropped" 0 0 0 "$multicast" "$tx_bytes" "$tx_packets" 0 0 0 0 0 0)"

    printf '%s\n' "$oper" >"$d/operstate"
    printf '%s\n' "$(sget "net/$if/mac" 00:00:00:00:00:00)" >"$d/address"
    printf '%s\n' "$(sget "net/$if/mtu" 1500)" >"$d/mtu"
    case $kind in loopback) type=772 ;; ppp) type=512 ;; *) type=1 ;; esac
    printf '%s\n' "$type" >"$d/type"
    printf '%s\n' "$([ "$oper" = down ] && echo 0 || echo 1)" >"$d/carrier"
    if [ "$kind" = bridge ]; then
        mkdir -p "$d/bridge" "$d/brif"
        printf '%s\n' "$(sget "net/$if/stp" 0)" >"$d/bridge/stp_state"
        # What a client wrote stays: the kernel keeps its attributes.
        [ -f "$d/bridge/vlan_filtering" ] || printf '0\n' >"$d/bridge/vlan_filtering"
        ports=$(bridge_ports "$if")
        for old in "$d"/brif/*; do
            [ -d "$old" ] || continue
            case " $(echo $ports) " in *" ${old##*/} "*) ;; *) rm -rf "$old" ;; esac
        done
        n=1
        for port in $ports; do
            mkdir -p "$d/brif/$port"
            # Forwarding (3) while the port has a link, disabled (0) without.
            printf '%s\n' "$([ "$(operstate_of "$port")" = up ] && echo 3 || echo 0)" >"$d/brif/$port/state"
            [ -f "$d/brif/$port/priority" ] || printf '32\n' >"$d/brif/$port/priority"
            printf '0x%x\n' "$n" >"$d/brif/$port/port_no"
            n=$((n + 1))
        done
    fi
done
printf '%s\n' "$dev" | root_write /proc/net/dev

# ---- The main routing table: "destination gateway mask flags metric interface" lines.
mkdir -p "$SIM_DIR/state/routes"
{
    wan_if=$(sget wan/current/ifname)
    gateway=$(sget wan/current/gateway)
    if [ -n "$wan_if" ] && is_quad "$gateway"; then
        echo "0.0.0.0 $gateway 0.0.0.0 UG 0 $wan_if"
    fi
    for if in $(interfaces); do
        inet=$(sget "net/$if/inet")
        [ -n "$inet" ] && [ "$(operstate_of "$if")" != down ] || continue
        [ "$(sget "net/$if/kind")" = ppp ] && { echo "$(sget "net/$if/peer") 0.0.0.0 255.255.255.255 UH 0 $if"; continue; }
        mask=$(mask_of_prefix "${inet#*/}")
        echo "$(network_of "${inet%/*}" "$mask") 0.0.0.0 $mask U 0 $if"
    done
    management=$(sget wan/management)
    if [ -n "$management" ]; then
        set -- $management
        is_quad "$2" && is_quad "$3" && echo "$(network_of "$2" "$3") 0.0.0.0 $3 U 0 $1"
    fi
    [ -f "$SIM_DIR/state/routes/static" ] && cat "$SIM_DIR/state/routes/static"
    [ -f "$SIM_DIR/state/routes/added" ] && cat "$SIM_DIR/state/routes/added"
} >"$SIM_DIR/state/routes/main.$$"
mv -f "$SIM_DIR/state/routes/main.$$" "$SIM_DIR/state/routes/main"

# ---- The port monitor: a switch port has a link while a wired host is on it; port 5 is the WAN's.
wired=
for host in $(hosts); do
    [ "$(sget "hosts/$host/link")" = wired ] && wired="$wired $(sget "hosts/$host/port")"
done
set --
for port in 1 2 3 4 5; do
    if [ $port -eq 5 ]; then
        status=$(sget wan/link up)
    else
        status=down
        case " $wired " in *" $port "*) [ "$(sget "switch/port/$port/disabled" 0)" = 1 ] || status=up ;; esac
    fi
    state_set "switch/port/$port/link" "$status"
    [ "$(sget "switch/port/$port/published")" = "$status" ] && continue
    state_set "switch/port/$port/published" "$status"
    set -- "$@" "ETH::port_${port}_status=$status" "ETH::port_${port}_status_change=$now"
done
publish "$@"
