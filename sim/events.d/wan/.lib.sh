# Shared by the WAN, routing and interface services of the simulator, its seed, its refresh and its
# stand-in tools. Sourced after sim/lib.sh. The dot keeps the event loop from taking it for a handler.
#
# state/net/<if>/   one folder per network interface:
#   kind            ether, wifi, bridge, vlan, ppp or loopback
#   mac, mtu        hardware address, MTU
#   admin           up or down (ip link set, ifconfig)
#   carrier         1 when the cable (or the radio) has a link
#   master          the bridge it is a port of
#   parent, vid     a VLAN interface's parent and id
#   inet            "address/prefix length" of IPv4; peer: a point-to-point link's remote address
#   inet6           "address/length scope" lines
#   rate            "rx tx" bytes a second while it has a link; counted: seconds counted before the link dropped
#   stp             a bridge's spanning tree, 0 or 1
# state/wan/        the WAN connection: link (up/down), stopped, released, and what the connection holds
# state/switch/port/<n>/  a switch port: disabled, speed, duplex
# state/routes/static     the static routes installed, "destination gateway mask interface" lines

# A name that can be one path element under state/ or /sys/class/net: no "/", no leading "." or "-".
iface_name_ok() {
    case $1 in '' | .* | -* | */* | *[!A-Za-z0-9_.:@-]*) return 1 ;; esac
    [ ${#1} -le 15 ]
}

# A value of state, with a default; reads with the shell alone.
sget() {
    _v=${2-}
    [ -f "$SIM_DIR/state/$1" ] && IFS= read -r _v <"$SIM_DIR/state/$1"
    printf '%s\n' "$_v"
}

# Seconds since the simulated router booted.
seconds_up() {
    echo $(($(date +%s) - $(sget system/boot_time "$(date +%s)")))
}

# Posts events as the platform's services publish their state: "name=value" words, all in one process, and
# only those whose value changed since this area last published them (state/wan/published).
publish() {
    [ $# -gt 0 ] || return 0
    published=$SIM_DIR/state/wan/published
    mkdir -p "$SIM_DIR/state/wan"
    [ -f "$published" ] || : >"$published"
    changed=$(printf '%s\n' "$@" | awk -F= -v prev="$published" -v merged="$published.$$" '
        BEGIN { while ((getline line < prev) > 0) { k = line; sub(/=.*/, "", k); old[k] = line; keys[++n] = k } }
        { if (!($1 in now)) fresh[++m] = $1; now[$1] = $0 }
        END {
            for (i = 1; i <= m; i++) if (!(fresh[i] in old) || old[fresh[i]] != now[fresh[i]]) print now[fresh[i]]
            for (i = 1; i <= n; i++) if (!(keys[i] in now)) print old[keys[i]] > merged
            for (i = 1; i <= m; i++) print now[fresh[i]] > merged
        }')
    mv -f "$published.$$" "$published"
    [ -n "$changed" ] || return 0
    set --
    while IFS= read -r line; do set -- "$@" "$line"; done <<EOF
$changed
EOF
    "$AXCTL" --store "$SIM_DIR/store" post "$@" >/dev/null || sim_log "publishing $1 ... failed"
}

# Interface names, sorted. Not state_list: a VLAN interface's name ("eth0.100") looks like a file being written.
interfaces() {
    [ -d "$SIM_DIR/state/net" ] && ls "$SIM_DIR/state/net"
}

# A dotted quad: 4 numbers of 0..255.
is_quad() {
    case $1 in *[!0-9.]* | *..* | .* | *.) return 1 ;; esac
    _old=$IFS
    IFS=.
    # shellcheck disable=SC2086
    set -- $1
    IFS=$_old
    [ $# -eq 4 ] && [ "$1" -le 255 ] && [ "$2" -le 255 ] && [ "$3" -le 255 ] && [ "$4" -le 255 ]
}

# Network address of an address under a mask ("203.0.113.57" "255.255.255.0": 203.0.113.0).
network_of() {
    _old=$IFS
    IFS=.
    # shellcheck disable=SC2086
    set -- $1 $2
    IFS=$_old
    echo "$(($1 & $5)).$(($2 & $6)).$(($3 & $7)).$(($4 & $8))"
}
# Prefix length of a mask, and the mask of a length.
prefix_of_mask() {
    _bits=0
    _old=$IFS
    IFS=.
    # shellcheck disable=SC2086
    set -- $1
    IFS=$_old
    for _octet in "$@"; do
        while [ "$_octet" -gt 0 ]; do
            _bits=$((_bits + (_octet & 1)))
            _octet=$((_octet >> 1))
        done
    done
    echo "$_bits"
}
mask_of_prefix() {
    _m=$(((0xffffffff << (32 - $1)) & 0xffffffff))
    [ "$1" -eq 0 ] && _m=0
    echo "$((_m >> 24 & 255)).$((_m >> 16 & 255)).$((_m >> 8 & 255)).$((_m & 255))"
}
broadcast_of() {
    _old=$IFS
    IFS=.
    # shellcheck disable=SC2086
    set -- $1 $2
    IFS=$_old
    echo "$(($1 | (~$5 & 255))).$(($2 | (~$6 & 255))).$(($3 | (~$7 & 255))).$(($4 | (~$8 & 255)))"
}

# The interface identifier of a hardware address, as SLAAC forms it ("a4:91:b1:0c:22:e8": a691:b1ff:fe0c:22e8).
eui64_of() {
    _old=$IFS
    IFS=:
    # shellcheck disable=SC2086
    set -- $1
    IFS=$_old
    printf '%x:%x:%x:%x\n' $(((0x$1 ^ 2) << 8 | 0x$2)) $((0x$3 << 8 | 0xff)) $((0xfe00 | 0x$4)) $((0x$5 << 8 | 0x$6))
}

# Creates an interface in the state with what every interface has.
add_interface() { # NAME KIND MAC RATE_RX RATE_TX
    state_set "net/$1/kind" "$2"
    state_set "net/$1/mac" "$3"
    state_set "net/$1/mtu" 1500
    state_set "net/$1/admin" up
    state_set "net/$1/carrier" 1
    state_set "net/$1/rate" "$4 $5"
    [ -f "$SIM_DIR/state/net/$1/index" ] || {
        index=$(($(sget clock/next_ifindex 1)))
        state_set clock/next_ifindex $((index + 1))
        state_set "net/$1/index" "$index"
    }
    case $2 in loopback | ppp) ;; *) state_set "net/$1/inet6" "fe80::$(eui64_of "$3")/64 Link" ;; esac
}

# An interface's operational state, as the kernel words it.
operstate_of() {
    kind=$(sget "net/$1/kind")
    [ "$(sget "net/$1/admin" up)" = up ] || { echo down; return; }
    case $kind in
    loopback | ppp) echo unknown ;;
    bridge)
        for port in $(bridge_ports "$1"); do
            [ "$(operstate_of "$port")" = up ] && { echo up; return; }
        done
        echo down
        ;;
    vlan) operstate_of "$(sget "net/$1/parent")" ;;
    *) if [ "$(sget "net/$1/carrier" 0)" = 1 ]; then echo up; else echo down; fi ;;
    esac
}

bridge_ports() {
    for port in $(interfaces); do
        [ "$(sget "net/$port/master")" = "$1" ] && echo "$port"
    done
}

# The seconds an interface's counters have counted: the uptime while it has a link, else frozen.
counted_seconds() { # IF UPTIME
    if [ "$(operstate_of "$1")" = down ]; then
        sget "net/$1/counted" 0
    else
        echo "$2"
    fi
}

# ---- The WAN connection

# Everything the WAN services publish, from the settings and the link: the connection status, its
# addresses, DHCP lease, PPP session, IPv6, the HSI and management instances, and the port detection.
wan_apply() {
    load_settings
    now=$(seconds_up)
    phys=$(conf wan_physical_ifname eth0)
    iface_name_ok "$phys" || phys=eth0
    lan_if=$(conf lan_ifname br0)
    iface_name_ok "$lan_if" || lan_if=br0
    # On an 802.1Q VLAN of the WAN port once the HSI WAN was moved onto one.
    wan_if=$(conf wan_1::ifname "$phys")
    case $wan_if in "$phys".[0-9]*) iface_exists "$wan_if" || add_vlan "$phys" "${wan_if#"$phys".}" up || wan_if=$phys ;; *) wan_if=$phys ;; esac
    proto=$(conf wan_proto dhcp)
    bridge_mode=$(conf bridge_mode 0)
    link=$(sget wan/link up)
    state_set "net/$phys/carrier" "$([ "$link" = up ] && echo 1 || echo 0)"
    [ "$link" = up ] || state_set "net/$phys/counted" "$now"
    state_del "net/$phys/inet"
    state_del "net/$wan_if/inet"
    state_del net/ppp0
    set -- "phylink_wan_state=$link" "wan::detected_intf=$phys" "wan_1_phylink_wan_state=$link"
    case $(conf wan_auto_detect_enable 0) in
    0) ;;
    *) set -- "$@" "wan_detected_proto=$([ "$link" = up ] && echo dhcp || echo init)" ;;
    esac

    mode=$proto
    case $bridge_mode in 1) mode=bridge-dhcp ;; 2) mode=bridge-static ;; esac
    if [ "$link" != up ] || [ "$(sget wan/stopped 0)" = 1 ] ||
        { [ "$(sget wan/released 0)" = 1 ] && [ "$mode" = dhcp ]; }; then
        mode=down
    fi
    # A PPP server turns away a session without an account.
    case $mode in pppoe | pptp | l2tp | telstra) [ -n "$(conf wan_proto_username)" ] || mode=ppp-refused ;; esac

    ifname=$wan_if ipaddr= netmask= gateway= dns= status=started
    dhcp_state=init lease= server= ppp_status=down ppp_error= ppp_local= ppp_remote=
    case $mode in
    dhcp | bridge-dhcp)
        ipaddr=$(sget wan/dhcp/ipaddr) netmask=$(sget wan/dhcp/netmask) gateway=$(sget wan/dhcp/router)
        dns=$(sget wan/dhcp/dns) lease=$(sget wan/dhcp/lease) server=$(sget wan/dhcp/server) dhcp_state=bound
        [ "$mode" = dhcp ] || ifname=$lan_if
        ;;
    static)
        ipaddr=$(conf wan_ipaddr) netmask=$(conf wan_netmask) gateway=$(conf wan_default_gateway)
        dns=$(printf '%s %s %s' "$(conf nameserver1)" "$(conf nameserver2)" "$(conf nameserver3)" | xargs)
        ;;
    bridge-static)
        ipaddr=$(conf bridge_ipaddr) netmask=$(conf bridge_netmask) gateway=$(conf bridge_default_gateway)
        dns=$(printf '%s %s %s' "$(conf bridge_nameserver1)" "$(conf bridge_nameserver2)" "$(conf bridge_nameserver3)" | xargs)
        ifname=$lan_if
        ;;
    pppoe | pptp | l2tp | telstra)
        ifname=ppp0 ppp_status=up ppp_local=$(sget wan/ppp/local) ppp_remote=$(sget wan/ppp/remote)
        ipaddr=$ppp_local netmask=255.255.255.255 gateway=$ppp_remote dns=$(sget wan/ppp/dns)
        add_interface ppp0 ppp "" 52000 9000
        state_set net/ppp0/mtu "$(($(conf wan_mtu 1500) - 8))"
        state_set net/ppp0/inet "$ppp_local/32"
        state_set net/ppp0/peer "$ppp_remote"
        ;;
    ppp-refused) status=stopped ppp_error="exit auth to peer failed" ifname= ;;
    down) status=stopped ifname= ;;
    esac
    if [ -n "$ipaddr" ] && [ "$ifname" = "$wan_if" ] && is_quad "$ipaddr" && is_quad "$netmask"; then
        state_set "net/$wan_if/inet" "$ipaddr/$(prefix_of_mask "$netmask")"
    fi
    start=
    [ "$status" = started ] && start=$now
    state_set wan/current/ifname "$ifname"
    state_set wan/current/ipaddr "$ipaddr"
    state_set wan/current/netmask "$netmask"
    state_set wan/current/gateway "$gateway"

    set -- "$@" "wan-status=$status" "current_wan_ifname=$ifname" "ipv4_wan_ipaddr=$ipaddr" \
        "ipv4_wan_subnet=$netmask" "wan_start_time=$start" "wan_1_dhcp_state=$dhcp_state" \
        "wan_1_current_wan_ifname=$ifname" "wan_1-status=$status" "wan_1_ipv4_wan_ipaddr=$ipaddr" \
        "wan_1_ipv4_wan_subnet=$netmask" "ppp_status=$ppp_status" "ppp_last_conn_err=$ppp_error" \
        "icc_internet_state=$([ "$status" = started ] && echo up || echo down)"
    case $mode in
    dhcp | bridge-dhcp)
        set -- "$@" "default_router=$gateway" "wan_dhcp_lease=$lease" "dhcp_server_id=$server" \
            "wan_dynamic_dns=$dns" "wan_default_gateway=" "wan_ppp_dns="
        ;;
    pppoe | pptp | l2tp | telstra)
        set -- "$@" "default_router=" "wan_dhcp_lease=" "dhcp_server_id=" "wan_dynamic_dns=" \
            "wan_default_gateway=$gateway" "wan_ppp_dns=$dns"
        ;;
    *)
        set -- "$@" "default_router=" "wan_dhcp_lease=" "dhcp_server_id=" "wan_dynamic_dns=" \
            "wan_default_gateway=" "wan_ppp_dns="
        ;;
    esac
    case $mode in
    pppoe | pptp | l2tp | telstra)
        set -- "$@" "pppd_current_wan_ifname=ppp0" "ppp_local_ipaddr=$ppp_local" "ppp_remote_ipaddr=$ppp_remote" \
            "pppd_current_wan_ipaddr=$ppp_local" "ppp_auth_proto=chap_md5"
        ;;
    *) set -- "$@" "pppd_current_wan_ifname=" "ppp_local_ipaddr=" "ppp_remote_ipaddr=" "pppd_current_wan_ipaddr=" ;;
    esac
    if [ "$mode" = pppoe ]; then
        set -- "$@" "wan_pppoe_acname=$(sget wan/ppp/acname)" "wan_pppoe_session_id=$(sget wan/ppp/session)"
    else
        set -- "$@" "wan_pppoe_acname=" "wan_pppoe_session_id="
    fi
    i=1
    for server_address in $dns ""; do
        [ $i -le 3 ] && set -- "$@" "WAN_1_dynamic_dns_$i=$([ "$mode" = dhcp ] && echo "$server_address")"
        i=$((i + 1))
    done
    while [ $i -le 3 ]; do
        set -- "$@" "WAN_1_dynamic_dns_$i="
        i=$((i + 1))
    done

    # IPv6: SLAAC on the WAN, a delegated prefix on the LAN.
    wan_mac=$(sget "net/$phys/mac")
    lan_mac=$(sget "net/$lan_if/mac")
    state_set "net/$phys/inet6" "fe80::$(eui64_of "$wan_mac")/64 Link"
    [ -n "$lan_mac" ] && state_set "net/$lan_if/inet6" "fe80::$(eui64_of "$lan_mac")/64 Link"
    if [ "$status" = started ] && [ "$(conf ipv6_enable 1)" != 0 ]; then
        wan6="2001:db8:a0::$(eui64_of "$wan_mac")"
        [ "$ifname" = "$phys" ] && state_set "net/$phys/inet6" "$(printf '%s\n%s' \
            "fe80::$(eui64_of "$wan_mac")/64 Link" "$wan6/64 Global")"
        [ -n "$lan_mac" ] && state_set "net/$lan_if/inet6" "$(printf '%s\n%s' \
            "fe80::$(eui64_of "$lan_mac")/64 Link" "2001:db8:a1:0:$(eui64_of "$lan_mac")/64 Global")"
        type6="IPv6 - Automatic"
        [ "$(conf ipv6_static_enable 0)" != 0 ] && type6=Static
        [ "$(conf ipv6_pppoe_enable 0)" != 0 ] && type6=PPPoE
        [ "$(conf 6rd_enable 0)" != 0 ] && type6="6rd Tunnel"
        [ "$(conf ipv6::passthrough_enable 0)" != 0 ] && type6=passthrough
        owner=slaac
        [ "$(conf dhcpv6c_enable 1)" != 0 ] && [ "$(sget wan/dhcpv6_stopped 0)" != 1 ] && owner=dhcp
        set -- "$@" "current_ipv6_wan_state=up" "ipv6_connection_type=$type6" \
            "current_wan_ipv6address=$wan6/64" "current_wan_ipv6address_owner=$owner" \
            "preferred_time_slaac=14400" "valid_time_slaac=86400" "ipv6_nameserver=2001:db8:a0::53 2001:db8:a0::54" \
            "wan_dhcpv6_lease=$([ $owner = dhcp ] && echo 7200)" \
            "${ifname}_dhcpv6_ia_na=$([ $owner = dhcp ] && echo "2001:db8:a0::1:$(eui64_of "$wan_mac" | cut -d: -f4)/128")" \
            "${lan_if}_dhcpv6_ia_pd_address=2001:db8:a1::1/64"
    else
        set -- "$@" "current_ipv6_wan_state=down" "current_wan_ipv6address=" "current_wan_ipv6address_owner=" \
            "ipv6_nameserver=" "wan_dhcpv6_lease=" "preferred_time_slaac=" "valid_time_slaac="
    fi

    # The management WAN: its own DHCP connection on a VLAN of the WAN port, when it has a protocol.
    m_proto=$(conf wan_2::wan_proto none)
    m_enabled=$(conf wan_2::enabled 0)
    m_if=$(conf wan_2::ifname "$phys.200")
    iface_name_ok "$m_if" || m_if=$phys.200
    if [ "$link" = up ] && [ "$(sget wan/management_stopped 0)" != 1 ] && [ "$m_proto" != none ] && [ -n "$m_proto" ] && [ "$m_enabled" != 0 ] && [ "$m_enabled" != false ]; then
        m_ip=10.200.0.23 m_mask=255.255.255.0 m_gw=10.200.0.1
        if [ "$m_proto" = static ]; then
            m_ip=$(conf wan_2::wan_ipaddr) m_mask=$(conf wan_2::wan_netmask) m_gw=$(conf wan_2::wan_default_gateway)
        fi
        set -- "$@" "wan_2-status=started" "wan_2_current_wan_ifname=$m_if" "wan_2_phylink_wan_state=up" \
            "wan_2_wan_start_time=$now" "wan_2_dhcp_lease=43200" "wan_2_dhcp_server_id=10.200.0.1" \
            "wan_2_ipv4_wan_ipaddr=$m_ip" "wan_2_ipv4_wan_subnet=$m_mask" "wan_2_ipv4_default_router=$m_gw" \
            "wan_2_dynamic_dns=10.200.0.53" "wan_2_dhcp_state=bound"
        state_set wan/management "$m_if $m_ip $m_mask $m_gw"
    else
        set -- "$@" "wan_2-status=stopped" "wan_2_current_wan_ifname=" "wan_2_phylink_wan_state=$link" \
            "wan_2_wan_start_time=" "wan_2_ipv4_wan_ipaddr=" "wan_2_ipv4_wan_subnet=" "wan_2_ipv4_default_router=" \
            "wan_2_dynamic_dns=" "wan_2_dhcp_state=init"
        state_del wan/management
    fi
    install_static_routes
    set -- "$@" "static_route_installed_ct=$installed"
    publish "$@"
    sim_log "wan: $mode on ${ifname:-no interface} ${ipaddr:+($ipaddr)}"
}

# An interface exists; its name is also a safe path element.
iface_exists() {
    iface_name_ok "$1" && [ -f "$SIM_DIR/state/net/$1/kind" ]
}

# The kernel applies a change at once: its /sys and /proc views follow before the tool returns.
net_changed() {
    sh "$SIM_DIR/sim/refresh.d/30-wan-net.sh" "$SIM_DIR"
}

# A counter of an interface as its statistics file holds it.
counter() { # IF NAME
    _c=0
    [ -f "$SIM_DIR/root/sys/class/net/$1/statistics/$2" ] && read -r _c <"$SIM_DIR/root/sys/class/net/$1/statistics/$2"
    echo "$_c"
}

# Adds the VLAN interface PARENT.VID; 1 when its parent is missing or it cannot have that name.
add_vlan() { # PARENT VID ADMIN
    iface_exists "$1" && iface_name_ok "$1.$2" || return 1
    add_interface "$1.$2" vlan "$(sget "net/$1/mac")" 0 0
    state_set "net/$1.$2/parent" "$1"
    state_set "net/$1.$2/vid" "$2"
    state_set "net/$1.$2/admin" "$3"
    state_set "net/$1.$2/rate" "$(sget "net/$1/rate" "0 0")"
}

# The flags ip prints for an interface: <BROADCAST,MULTICAST,UP,LOWER_UP>.
ip_flags() {
    case $(sget "net/$1/kind") in
    loopback) f=LOOPBACK ;;
    ppp) f=POINTOPOINT,MULTICAST,NOARP ;;
    *) f=BROADCAST,MULTICAST ;;
    esac
    oper=$(operstate_of "$1")
    [ "$(sget "net/$1/admin" up)" = up ] && f=$f,UP
    [ "$oper" = down ] && [ "$(sget "net/$1/admin" up)" = up ] && f=NO-CARRIER,$f
    [ "$oper" != down ] && f=$f,LOWER_UP
    echo "<$f>"
}

# The first lines of an interface in "ip link" and "ip addr": index, name, flags, MTU, state, link layer.
ip_link_lines() { # IF [mode DEFAULT]
    kind=$(sget "net/$1/kind")
    name=$1
    [ "$kind" = vlan ] && name="$1@$(sget "net/$1/parent")"
    master=$(sget "net/$1/master")
    oper=$(operstate_of "$1")
    case $oper in up) state=UP ;; down) state=DOWN ;; *) state=UNKNOWN ;; esac
    qdisc=fq_codel
    case $kind in loopback | bridge | vlan | wifi) qdisc=noqueue ;; esac
    [ "$kind" = loopback ] || [ "$kind" = ppp ] || [ "$(sget "net/$1/admin" up)" = up ] || qdisc=noop
    printf '%s: %s: %s mtu %s qdisc %s%s state %s %sgroup default qlen 1000\n' "$(sget "net/$1/index" 0)" "$name" \
        "$(ip_flags "$1")" "$(sget "net/$1/mtu" 1500)" "$qdisc" "${master:+ master $master}" "$state" "${2:+$2 }"
    case $kind in
    loopback) printf '    link/loopback 00:00:00:00:00:00 brd 00:00:00:00:00:00\n' ;;
    ppp) printf '    link/ppp \n' ;;
    *) printf '    link/ether %s brd ff:ff:ff:ff:ff:ff\n' "$(sget "net/$1/mac")" ;;
    esac
}

# The interfaces an ip command names: all, or the one of "[dev] IF" (1 when it does not exist).
ip_selected() { # [dev] [IF]
    [ "${1-}" = dev ] && shift
    if [ $# -eq 0 ]; then
        for if in $(interfaces); do echo "$(sget "net/$if/index" 0) $if"; done | sort -n | cut -d' ' -f2
        return 0
    fi
    iface_exists "$1" || { echo "Device \"$1\" does not exist." >&2; return 1; }
    echo "$1"
}

# The static routes of the settings that the kernel takes, into state/routes/static; $installed counts them.
# Settings must be loaded.
install_static_routes() {
    installed=0
    count=$(conf StaticRouteCount 0)
    case $count in '' | *[!0-9]*) count=0 ;; esac
    [ ${#count} -le 3 ] || count=999
    mkdir -p "$SIM_DIR/state/routes"
    i=1
    while [ $i -le "$count" ]; do
        destination=$(conf "sroute_$i::dest") mask=$(conf "sroute_$i::netmask") gateway=$(conf "sroute_$i::gw" 0.0.0.0)
        i=$((i + 1))
        is_quad "$destination" && is_quad "$mask" || continue
        is_quad "$gateway" || gateway=0.0.0.0
        case $(conf "sroute_$((i - 1))::interface" lan) in
        [Ww][Aa][Nn]) dev=$(sget wan/current/ifname) ;;
        *) dev=$(conf lan_ifname br0) ;;
        esac
        [ -n "$dev" ] || continue  # a route through a WAN that is down waits for it
        flags=U
        [ "$gateway" = 0.0.0.0 ] || flags=UG
        [ "$mask" = 255.255.255.255 ] && flags=${flags}H
        echo "$(network_of "$destination" "$mask") $gateway $mask $flags 0 $dev"
        installed=$((installed + 1))
    done >"$SIM_DIR/state/routes/static.$$"
    mv -f "$SIM_DIR/state/routes/static.$$" "$SIM_DIR/state/routes/static"
}
