# The LAN's hosts as the router's services see them, printed as one of its reports (-v report=NAME):
#   leases     /tmp/dnsmasq.leases: "expiry mac address name client-id"
#   detected   /tmp/detected_hosts: "interface mac address name", hosts that answer
#   neigh      "ip neigh": "address dev IF lladdr mac STATE", or "address dev IF  FAILED" for a silent host
#   eth        the Ethernet station report: "mac port speed node"
#   devices    the mesh device list: two headings, then "id;mac;address;type;name;role;port;a8;a9;a10;a11;"
#   managed    /tmp/ManageDevs.list: "name==link==address==port==mac==link-local address"
#   renewed    the lease times once every host that is on has renewed a lease past half its time
#   flushed    the neighbour table with the entries of selected hosts dropped (-v dev=IF, address=IP)
#   answered   the neighbour table with the host of address=IP reachable, when it is on
#   addresses  "key address lease" of every host
#   host       "mac power" of the host whose address is address=IP, or whose hardware address is
#              -v mac_wanted=MAC
# Input: the files of DIR/state/lan (the LAN's settings as last applied, the neighbour table, the lease
# times), then those of DIR/state/hosts/*/* (one field a file).
# Host fields of the LAN beside the frame's: power (on|off, default on), lease (dhcp|none, default dhcp),
# named (yes|no, default yes: whether it sends its name with its DHCP request).
# srand() answers the seed it replaces: after a first call, the time of day.
BEGIN { srand(); now = srand() }
FNR == 1 {
    n = split(FILENAME, part, "/")
    file = part[n]
    if (part[n - 1] == "lan") {
        lan[file] = $0
        if (file == "neigh" || file == "leases") table = file
        else table = ""
    } else if (part[n - 2] == "hosts") {
        key = part[n - 1]
        if (!(key in known)) { known[key] = 1; keys[++count] = key }
        field[key, file] = $0
        table = ""
    }
}
table == "neigh" && NF == 2 { neigh_state[$1] = $2 }
table == "leases" && NF == 2 { leased_at[$1] = $2 }

function get(key, name, fallback) { return (key, name) in field && field[key, name] != "" ? field[key, name] : fallback }
function on(key) { return get(key, "power", "on") == "on" }
function leased(key) { return get(key, "lease", "dhcp") == "dhcp" && lan["dhcp_enabled"] + 0 > 0 }
function wired(key) { return get(key, "link", "") == "wired" }
function where(key) { return wired(key) ? "lan" get(key, "port", "1") : "radio" get(key, "radio", "1") }
function nodash(mac) { gsub(/:/, "", mac); return mac }
# The neighbour entry: REACHABLE unless the table says otherwise ("none": not in it).
function entry(key) { m = get(key, "mac", ""); return m in neigh_state ? neigh_state[m] : "REACHABLE" }
# fe80:: and the EUI-64 of the hardware address.
function link_local(mac,    b) {
    split(mac, b, ":")
    b[1] = substr(b[1], 1, 1) substr("23016745ab89efcd", index("0123456789abcdef", substr(b[1], 2, 1)), 1)
    return sprintf("fe80::%s%s:%sff:fe%s:%s%s", b[1], b[2], b[3], b[4], b[5], b[6])
}
function lease_time(key, m) { m = get(key, "mac", ""); return m in leased_at ? leased_at[m] : now }
function keep_neigh(key, state) { if (state != "REACHABLE") kept[get(key, "mac", "")] = state }
function print_kept(    m) { for (m in kept) print m, kept[m] }

END {
    ifname = lan["ifname"] != "" ? lan["ifname"] : "br0"
    seconds = lan["lease_seconds"] + 0
    if (report == "devices") {
        print "Devices of the mesh network"
        print "ID;MAC;IP;TYPE;NAME;ROLE;PORT;STATUS;LINK;BAND;LASTSEEN;"
        if (lan["router_mac"] != "")
            printf "node-%s;%s;%s;router;%s;master;lan;online;ethernet;-;%d;\n", nodash(lan["router_mac"]),
                lan["router_mac"], lan["ipaddr"], lan["hostname"] != "" ? lan["hostname"] : "router", now
    }
    for (i = 1; i <= count; i++) {
        k = keys[i]
        mac = get(k, "mac", ""); ip = get(k, "ip", ""); name = get(k, "name", "*")
        if (mac == "" || ip == "") continue
        named = get(k, "named", "yes") == "yes"
        if (report == "leases" && leased(k)) {
            expiry = seconds > 0 ? lease_time(k) + seconds : 0
            if (!on(k) && expiry > 0 && expiry < now) continue  # gone with its lease
            print expiry, mac, ip, named ? name : "*", named ? "01:" mac : "*"
        } else if (report == "detected" && on(k)) {
            print ifname, mac, ip, name
        } else if (report == "neigh") {
            state = entry(k)
            if (state == "none") continue
            if (!on(k)) print ip, "dev", ifname, "", "FAILED"
            else print ip, "dev", ifname, "lladdr", mac, state
        } else if (report == "eth" && on(k) && wired(k)) {
            print mac, where(k), 1000, "master"
        } else if (report == "devices" && on(k)) {
            printf "dev-%s;%s;%s;%s;%s;client;%s;online;%s;%s;%d;\n", nodash(mac), mac, ip,
                wired(k) ? "wired" : "wireless", name, where(k), wired(k) ? "ethernet" : "wifi",
                wired(k) ? "-" : get(k, "radio", "1") == "1" ? "2.4G" : "5G", now
        } else if (report == "managed") {
            printf "%s==%s==%s==%s==%s==%s\n", name, wired(k) ? "wired" : "wifi", ip, where(k), mac, link_local(mac)
        } else if (report == "renewed" && leased(k)) {
            at = lease_time(k)
            if (on(k) && (seconds == 0 || now - at >= seconds / 2)) at = now
            print mac, at
        } else if (report == "flushed") {
            state = entry(k)
            if ((dev == "" || dev == ifname) && (address == "" || address == ip)) state = "none"
            keep_neigh(k, state)
        } else if (report == "answered") {
            keep_neigh(k, ip == address && on(k) ? "REACHABLE" : entry(k))
        } else if (report == "addresses") {
            print k, ip, get(k, "lease", "dhcp")
        } else if (report == "host" && ((address != "" && ip == address) || (mac_wanted != "" && tolower(mac_wanted) == mac))) {
            print mac, on(k) ? "on" : "off"
        }
    }
    if (report == "flushed" || report == "answered") print_kept()
}
