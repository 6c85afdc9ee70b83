# The LAN side and the system of the simulated router, shared by their stand-ins, reports, handlers and
# services; sourced after lib.sh. The LAN keeps, in DIR/state/lan, the settings its services last applied
# (one a file), the neighbour table's entries that are not plainly reachable ("neigh": "mac STATE" lines) and
# the time of each host's last DHCP request ("leases": "mac SECONDS" lines). Hosts are the frame's, with the
# optional fields that lan-hosts.awk describes.

# shellcheck shell=sh
LAN_AWK=$SIM_DIR/sim/tools.d/lan-hosts.awk

# One of the reports of lan-hosts.awk; further words are its NAME=VALUE variables.
lan_report() {
    report=$1
    shift
    count=$#
    for assignment in "$@"; do
        set -- "$@" -v "$assignment"
    done
    shift "$count"
    set -- -v report="$report" "$@" -f "$LAN_AWK" /dev/null
    # Only what the globs find (a pattern left as it is would be a file awk cannot open), and no value
    # being replaced ("name.PID").
    for file in "$SIM_DIR"/state/lan/* "$SIM_DIR"/state/hosts/*/*; do
        case ${file##*/} in *.*) continue ;; esac
        [ -f "$file" ] && set -- "$@" "$file"
    done
    awk "$@"
}

# Replaces a table of state/lan ("neigh", "leases") with standard input, whole.
lan_table_write() {
    cat >"$SIM_DIR/state/lan/$1.$$" && mv -f "$SIM_DIR/state/lan/$1.$$" "$SIM_DIR/state/lan/$1"
}

# The host reports the library reads, rewritten from the state.
lan_write_reports() {
    lan_report leases | root_write /tmp/dnsmasq.leases
    lan_report detected | root_write /tmp/detected_hosts
    lan_report devices | root_write /tmp/cache_show_devices
    lan_report managed | root_write /tmp/ManageDevs.list
    eth_report | root_write /tmp/output_eth
    root_write /tmp/output_eth_report <"$SIM_DIR/root/tmp/output_eth"
}

# The Ethernet station report, as eth_report prints it.
eth_report() {
    printf 'Client Port Speed Node\n--\n'
    lan_report eth
}

# A lease time as dnsmasq takes it ("86400", "12h", "30m", "1d", "1w", "infinite") in seconds; 0 for one
# that never ends.
lease_seconds() {
    case $1 in
    infinite) echo 0 ;;
    *[!0-9smhdw]* | '' | [!0-9]*) echo 86400 ;;
    *s) echo "${1%s}" ;;
    *m) echo $((${1%m} * 60)) ;;
    *h) echo $((${1%h} * 3600)) ;;
    *d) echo $((${1%d} * 86400)) ;;
    *w) echo $((${1%w} * 604800)) ;;
    *) echo "$1" ;;
    esac
}

is_ipv4() {
    case $1 in
    *[!0-9.]* | *..* | .* | *.) return 1 ;;
    *.*.*.*.*) return 1 ;;
    *.*.*.*) return 0 ;;
    *) return 1 ;;
    esac
}

# The LAN and DHCP settings as the LAN service applies them: the LAN's own address and names, the DHCP
# server on or off and its lease time, and the addresses of the hosts: each keeps its host number in a
# renumbered LAN, and a reservation for its hardware address gives it the reserved one.
lan_apply_settings() {
    mkdir -p "$SIM_DIR/state/lan"
    settings=$("$AXCTL" --store "$SIM_DIR/store" dump 2>/dev/null)
    value() { printf '%s\n' "$settings" | sed -n "s/^$1=//p" | head -n 1; }
    ipaddr=$(value lan_ipaddr)
    is_ipv4 "$ipaddr" || ipaddr=192.168.1.1
    state_set lan/ipaddr "$ipaddr"
    state_set lan/netmask "$(value lan_netmask)"
    ifname=$(value lan_ifname)
    case $ifname in '' | */* | .*) ifname=br0 ;; esac
    state_set lan/ifname "$ifname"
    enabled=$(value dhcp_server_enabled)
    state_set lan/dhcp_enabled "${enabled:-1}"
    state_set lan/lease_seconds "$(lease_seconds "$(value dhcp_lease_time)")"
    state_set lan/hostname "$(value hostname)"
    state_set lan/router_mac "$(value 'device::mac_addr' | tr 'A-F' 'a-f')"
    # "key address" for every host whose address changes.
    { printf '%s\n' "$settings"; echo '-- hosts'; lan_report addresses; } | awk -v prefix="${ipaddr%.*}" '
        hosts {
            wanted = $2
            if ($2 != "" && substr($2, 1, length(prefix) + 1) != prefix ".") { sub(/.*\./, "", wanted); wanted = prefix "." wanted }
            if ($3 == "dhcp" && $1 in at) wanted = at[$1]
            if (wanted != $2) print $1, wanted
            next
        }
        $0 == "-- hosts" {
            hosts = 1
            for (n = 1; n <= reserved; n++) {
                if (!(n in reservation)) continue
                split(reservation[n], r, SUBSEP)
                if (r[3] != "" && r[3] + 0 != 1) continue
                key = tolower(r[1]); gsub(/:/, "-", key)
                at[key] = r[2] ~ /\./ ? r[2] : prefix "." (r[2] + 0)
            }
        }
        /^dhcp_num_static_hosts=/ { reserved = substr($0, 23) + 0 }
        /^dhcp_static_host_[0-9]+=/ {
            eq = index($0, "="); n = substr($0, 18, eq - 18) + 0
            split(substr($0, eq + 1), f, ","); reservation[n] = f[1] SUBSEP f[2] SUBSEP f[4]
        }' | while read -r key address; do
        is_ipv4 "$address" && state_set "hosts/$key/ip" "$address"
    done
}

# Every host that is on asks for its lease again past half its time, as DHCP clients do.
lan_renew_leases() {
    lan_report renewed | lan_table_write leases
}

# The clock's tick and a boot change the uptime one at a time: a tick counted before a boot never lands
# after it.
with_clock() {
    mkdir -p "$SIM_DIR/state/system"
    (flock 9 && "$@") 9>"$SIM_DIR/state/system/clock.lock"
}

# /proc/uptime: the seconds since the last boot (state/system/boot_time), and the idle seconds of two cores.
write_uptime() {
    with_clock uptime_now
}
uptime_now() {
    boot=$(state_get system/boot_time 0)
    set -- $(date '+%s %N')
    hundredths=${2%???????}
    centi=$((($1 - boot) * 100 + ${hundredths#0}))
    [ "$centi" -ge 0 ] || centi=0
    idle=$((centi * 186 / 100))
    printf '%d.%02d %d.%02d\n' $((centi / 100)) $((centi % 100)) $((idle / 100)) $((idle % 100)) | root_write /proc/uptime
}
boot_now() {
    state_set system/boot_time "$(date +%s)"
    uptime_now
}

# A boot environment variable's name that can be a state file: u-boot's letters, digits and "_".
bootenv_name() {
    case $1 in '' | *[!A-Za-z0-9_]*) return 1 ;; esac
}

# A file the router itself holds (below DIR/root), given as the library passes it: a host path.
router_file() {
    case $1 in
    */../* | */.. | */./*) return 1 ;;
    "$SIM_DIR"/root/*) [ -f "$1" ] ;;
    *) return 1 ;;
    esac
}

# A firmware image begins with the line "KALTRIX-FIRMWARE <product code word> <version>"; prints
# "<product> <version>" of the image, nothing for a file that is none.
firmware_header() {
    head -n 1 -- "$1" 2>/dev/null | awk '$1 == "KALTRIX-FIRMWARE" && NF == 3 && $3 ~ /^[0-9A-Za-z._-]+$/ { print $2, $3 }'
}

# The router boots: the uptime starts again, and the partition the boot environment names runs the
# firmware flashed there.
record_boot() {
    state_set system/reboots $(($(state_get system/reboots 0) + 1))
    with_clock boot_now
    part=$(state_get bootenv/boot_part 1)
    version=$(state_get "firmware/partition$part")
    [ -z "$version" ] || set_setting fwup_firmware_version "$version"
    sim_log "reboot: partition $part${version:+ runs $version}"
}

# The host's own openssl, with the legacy provider that still holds DES, as the router's openssl does.
host_openssl() {
    for candidate in /usr/bin/openssl /bin/openssl /usr/local/bin/openssl; do
        [ -x "$candidate" ] && { "$candidate" "$@"; return; }
    done
    echo "openssl: not installed on this machine" >&2
    return 127
}

# Publishes the LAN service's state in one post: the words given, then the DHCP server's run state.
lan_publish() {
    post_event "$@" "dhcp_server-status=$([ "$(state_get lan/dhcp_enabled 1)" = 0 ] && echo stopped || echo started)"
}

# Publishes what the system's services keep for the management programs: the NTP client's state and the
# time zone in effect, the remote-access client's state; and the words given.
system_publish() {
    ntp=started
    [ "$(setting ntp_enabled 1)" = 0 ] && ntp=stopped
    xrac=started
    [ "$(setting xmpp_enabled 1)" = 0 ] && xrac=stopped
    post_event "$@" "ntpclient-status=$ntp" "TZ=$(setting TZ UTC)" "xrac-status=$xrac"
}
