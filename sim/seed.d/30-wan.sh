# The router's interfaces, switch and WAN connection at first power-on.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/events.d/wan/.lib.sh"

load_settings
lan_if=$(conf lan_ifname br0)
iface_name_ok "$lan_if" || lan_if=br0
add_interface lo loopback 00:00:00:00:00:00 30 30
state_set net/lo/inet 127.0.0.1/8
state_set net/lo/mtu 65536
state_set net/lo/inet6 "::1/128 Host"
add_interface eth0 ether a4:91:b1:0c:22:e7 5200 900
add_interface eth1 ether a4:91:b1:0c:22:e8 800 4700
add_interface "$lan_if" bridge a4:91:b1:0c:22:e8 850 5000
state_set "net/$lan_if/stp" 0
state_set "net/$lan_if/inet" "$(conf lan_ipaddr 192.168.1.1)/$(prefix_of_mask "$(conf lan_netmask 255.255.255.0)")"
state_set net/eth1/master "$lan_if"
n=233  # 0xe9: the radios take the addresses after the LAN's
for radio in 0 1; do
    vap=$(conf "wl${radio}_user_vap" "ath$radio")
    iface_name_ok "$vap" || continue
    add_interface "$vap" wifi "a4:91:b1:0c:22:$(printf %02x $n)" 300 2100
    state_set "net/$vap/master" "$lan_if"
    n=$((n + 1))
done

# What the ISP's servers hand out.
state_set wan/link up
state_set wan/dhcp/ipaddr 203.0.113.57
state_set wan/dhcp/netmask 255.255.255.0
state_set wan/dhcp/router 203.0.113.1
state_set wan/dhcp/server 203.0.113.1
state_set wan/dhcp/dns "203.0.113.53 198.51.100.53"
state_set wan/dhcp/lease 86400
state_set wan/ppp/local 100.64.17.201
state_set wan/ppp/remote 100.64.0.1
state_set wan/ppp/dns "100.64.0.53 100.64.0.54"
state_set wan/ppp/acname BRAS-ISP-01
state_set wan/ppp/session 4711

for port in 1 2 3 4; do
    state_set "switch/port/$port/speed" 1000
    state_set "switch/port/$port/duplex" full
done
wan_apply
# The connection came up two hours ago (its lease renewed since).
publish "wan_start_time=$(($(seconds_up) - 7200))"
