# Shared by the wireless stand-ins, sourced after lib.sh. The radios' live state is state/radio/N/ (N is the
# radio's number, 1 for the 2.4 GHz radio wl0, 2 for the 5 GHz radio wl1), written by the wireless service
# (events.d/wireless/wifi_config_changed) from the settings: prefix, ifname, guest_ifname, band (2.4 or 5),
# chip, nss, mac, channel, width (MHz), sideband, ssid, security, state (up or down), txpower, guest_state,
# guest_ssid and drv_<parameter> for the driver parameters cfg80211tool sets. A wifi host is a station of
# its radio; its optional fields rssi (a positive magnitude, larger is weaker), mode (11n, 11ac, 11ax ...),
# guest (1: on the radio's guest access point), node (the mesh node serving it, "master" for this one) and
# assoc (when it associated, seconds since the epoch) have defaults. state/wifi/restriction and
# state/wifi/mac_filter are the MAC filter the wireless service applied.

# shellcheck shell=sh
WIRELESS_RADIOS="1 2"

# A name that may become a state path: no "/", no leading ".", not empty.
safe_name() {
    case $1 in '' | .* | */*) return 1 ;; esac
}

# The radio number and access point kind ("main" or "guest") of an interface name: "N KIND", or fails.
radio_of_ifname() {
    safe_name "$1" || return 1
    for n in $WIRELESS_RADIOS; do
        [ "$(state_get "radio/$n/ifname")" = "$1" ] && { echo "$n main"; return 0; }
        [ "$(state_get "radio/$n/guest_ifname")" = "$1" ] && { echo "$n guest"; return 0; }
    done
    return 1
}

# Every associated station, one a line, in the order of the hosts:
#   mac ip name radio ifname band channel rssi mode node assoc tx_rate rx_rate seed
# A station is associated while its radio (or its guest access point) is up. seed is a number of the address
# that varies the counters from station to station. Rates are in Mbit/s.
wireless_stations() {
    set --
    for file in "$SIM_DIR"/state/wifi/* "$SIM_DIR"/state/radio/*/* "$SIM_DIR"/state/hosts/*/*; do
        [ -f "$file" ] && set -- "$@" "$file"
    done
    [ $# -gt 0 ] || return 0
    awk -v now="$(date +%s)" '
        function hexval(text,   i, v) {
            v = 0
            for (i = 1; i <= length(text); i++) v = v * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
            return v
        }
        FNR == 1 {
            n = split(FILENAME, part, "/")
            field = part[n]; owner = part[n - 1]; kind = part[n - 2]
        }
        field ~ /\./ { nextfile }
        owner == "wifi" && field == "restriction" { restriction = $0; nextfile }
        owner == "wifi" && field == "mac_filter" { if ($0 != "") filtered[$0] = 1; next }
        kind == "radio" { radio[owner, field] = $0; nextfile }
        kind == "hosts" {
            if (!(owner in seen)) { seen[owner] = 1; order[++hosts] = owner }
            host[owner, field] = $0
            nextfile
        }
        END {
            for (i = 1; i <= hosts; i++) {
                h = order[i]
                if (host[h, "link"] != "wifi") continue
                r = host[h, "radio"]
                guest = host[h, "guest"] == "1"
                if (radio[r, guest ? "guest_state" : "state"] != "up") continue
                mac = host[h, "mac"]
                if (restriction == "deny" && (mac in filtered) || restriction == "allow" && !(mac in filtered)) continue
                split(mac, byte, ":")
                seed = 0
                for (b = 1; b <= 6; b++) seed += hexval(byte[b]) * b
                rssi = host[h, "rssi"]
                if (rssi == "") rssi = 38 + seed % 37
                band = radio[r, "band"]
                mode = host[h, "mode"]
                if (mode == "") mode = band == "5" ? "11ac" : "11n"
                node = host[h, "node"]
                if (node == "") node = "master"
                assoc = host[h, "assoc"]
                if (assoc == "" || assoc > now) assoc = now
                width = radio[r, "width"] + 0
                if (mode ~ /ax/) per_stream = width >= 160 ? 1201 : width >= 80 ? 600 : width >= 40 ? 287 : 143
                else if (mode ~ /ac/) per_stream = width >= 160 ? 866 : width >= 80 ? 433 : width >= 40 ? 200 : 86
                else if (mode ~ /n/) per_stream = width >= 40 ? 150 : 72
                else per_stream = 54
                streams = radio[r, "nss"] >= 2 ? 2 : 1
                if (mode !~ /n|ac|ax/) streams = 1
                # A weaker signal gets a lower rate.
                tx = int(per_stream * streams * (rssi > 70 ? 0.5 : rssi > 60 ? 0.75 : 1))
                rx = int(tx * 0.9)
                printf "%s %s %s %s %s %s %s %s %s %s %s %s %s %s\n", mac, host[h, "ip"], host[h, "name"], r,
                    radio[r, guest ? "guest_ifname" : "ifname"], band, radio[r, "channel"], rssi, mode, node,
                    assoc, tx, rx, seed
            }
        }' "$@" 2>/dev/null
}

# Publishes what the wireless service keeps for the management programs, in one post: the service's state,
# each guest access point's live state, the transmit powers each radio's driver allows and whether it runs
# DFS (on the 5 GHz radio's DFS channels, 52 to 144); and the words given.
wireless_publish() {
    set -- "$@" "wifi-status=started"
    guests=down
    for n in $WIRELESS_RADIOS; do
        prefix=$(state_get "radio/$n/prefix")
        safe_name "$prefix" || continue
        band=$(state_get "radio/$n/band")
        channel=$(state_get "radio/$n/channel" 0)
        guest=$(state_get "radio/$n/guest_state" down)
        [ "$guest" = up ] && guests=up
        dfs=0
        [ "$band" = 5 ] && [ "$channel" -ge 52 ] 2>/dev/null && [ "$channel" -le 144 ] && dfs=1
        set -- "$@" "${prefix}_guest_status=$guest" "${prefix}_drv_dfs_enabled=$dfs" \
            "${prefix}_txpower_list=$(seq -s ' ' 1 "$([ "$band" = 5 ] && echo 23 || echo 20)")"
    done
    if [ "$(setting guest_enabled 0)" = 0 ]; then
        set -- "$@" "guest_access-status=disabled"
    else
        set -- "$@" "guest_access-status=$([ $guests = up ] && echo started || echo stopped)"
    fi
    post_event "$@"
}
