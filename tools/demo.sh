#!/bin/sh
# The main job: builds axctl and runs a short session against the simulated router (sim/axmor-sim): the
# router's connection status, the hosts on its LAN and the stations of a radio; then a radio's channel is
# changed, the simulator's wireless service applies the "wifi_config_changed" it posted, and the driver
# reports the new channel.
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# A test that has built axctl already names it in AXCTL.
if [ -z "${AXCTL:-}" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target axctl >/dev/null
    AXCTL=$top/build/default/tools/axctl
fi
export AXCTL

router=$(mktemp -d)
trap '"$top/sim/axmor-sim" stop "$router" 2>/dev/null; rm -rf "$router"' EXIT INT TERM
eval "$("$top/sim/axmor-sim" start "$router" --owner $$)"
PATH=$PATH:${AXCTL%/*}:$top/sim

# Shows the command as it would be typed, then runs it on the simulated router.
show() {
    printf '$'
    for word in "$@"; do
        case $word in
        '' | *[!A-Za-z0-9_.,:/=+-]*) printf " '%s'" "$word" ;;
        *) printf ' %s' "$word" ;;
        esac
    done
    printf '\n'
    "$@"
}

# Runs a command and keeps only the lines that match a pattern.
only() {
    pattern=$1
    shift
    printf '$ %s | grep -E %s\n' "$*" "'$pattern'"
    "$@" | grep -E "$pattern"
}

show axctl GetHostname
show axctl GetWanConnectionStatus
show axctl GetWanCurrentIPAddress
show axctl GetUpTime
only 'count|host_name|ip_address' axctl GetLANHosts
show axctl PrepareGetWifiAssociatedDevs
only 'count|mac_address|ip_address|signal' axctl GetWifiAssociatedDevs 0
show axctl GetWiFiEXACTCurrentChannel 1
show axctl SetWiFiChannel 1 149
show axmor-sim wait "$router"
show axctl GetWiFiEXACTCurrentChannel 1
only 'Current Frequency' iwlist ath1 channel
