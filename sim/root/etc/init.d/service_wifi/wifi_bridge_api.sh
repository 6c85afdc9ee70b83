#!/bin/sh
# The wireless bridge client's driver script: scans for upstream networks, checks a connection to one and
# reports the connection. Networks in sight are state/wifi_scan/BAND (SSID;BSSID;signal;security;channel;
# pass phrase), the connection state/bridge/.
SIM_DIR=$(cd "${0%/*}/../../../.." && pwd)
. "$SIM_DIR/sim/lib.sh"

usage() {
    echo "usage: wifi_bridge_api.sh get_wireless_networks BAND | check_connection SSID SECURITY BAND PASSPHRASE |" >&2
    echo "       get_conn_signal_strength | get_conn_channel | get_conn_channel_width | get_conn_network_mode | is_connected" >&2
    exit 1
}
band_known() {
    case $1 in 2.4GHz | 5GHz) return 0 ;; *) echo "wifi_bridge_api.sh: unknown band '$1'" >&2; return 1 ;; esac
}
connected() {
    [ "$(state_get bridge/connected no)" = yes ] || exit 1
}

case ${1-}:$# in
get_wireless_networks:2)
    band_known "$2" || exit 1
    # Strongest first; a hidden network has no SSID. The last field ends with ";" like the driver's.
    state_get "wifi_scan/$2" | awk -F ';' -v band="$2" 'NF >= 5 { printf "%s;%s;%s;%s;%s;\n", $1, $2, $3, $4, band }' |
        sort -t ';' -k 3,3nr
    ;;
check_connection:5)
    band_known "$4" || exit 1
    state_set bridge/connected no
    post_event wifi_bridge_conn_status=connecting
    match=$(state_get "wifi_scan/$4" | awk -F ';' -v ssid="$2" -v security="$3" -v passphrase="$5" '
        $1 == ssid && ssid != "" && $4 == security && (security == "disabled" || $6 == passphrase) { print; exit }')
    if [ -z "$match" ]; then
        sim_log "wireless bridge: no connection to the network asked for on $4"
        post_event wifi_bridge_conn_status=failed
        exit 1
    fi
    printf '%s\n' "$match" | {
        IFS=';' read -r ssid bssid signal security channel _
        state_set bridge/ssid "$ssid"
        state_set bridge/bssid "$bssid"
        state_set bridge/signal "$signal"
        state_set bridge/security "$security"
        state_set bridge/channel "$channel"
        state_set bridge/band "$4"
    }
    state_set bridge/connected yes
    post_event wifi_bridge_conn_status=success
    ;;
get_conn_signal_strength:1) connected; state_get bridge/signal ;;
get_conn_channel:1) connected; state_get bridge/channel ;;
get_conn_channel_width:1)
    connected
    [ "$(state_get bridge/band)" = 5GHz ] && echo wide80 || echo standard
    ;;
get_conn_network_mode:1)
    connected
    [ "$(state_get bridge/band)" = 5GHz ] && echo "11a 11n 11ac" || echo "11b 11g 11n"
    ;;
is_connected:1) [ "$(state_get bridge/connected no)" = yes ] && echo yes || echo no ;;
*) usage ;;
esac
