# The two radios as the driver knows them, then brought up with the factory settings.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
# number prefix interface guest-interface band chip streams hardware-address
while read -r n prefix ifname guest_ifname band chip nss mac; do
    state_set "radio/$n/prefix" "$prefix"
    state_set "radio/$n/ifname" "$ifname"
    state_set "radio/$n/guest_ifname" "$guest_ifname"
    state_set "radio/$n/band" "$band"
    state_set "radio/$n/chip" "$chip"
    state_set "radio/$n/nss" "$nss"
    state_set "radio/$n/mac" "$mac"
    state_set "radio/$n/drv_shpreamble" 1
    state_set "radio/$n/drv_shortgi" 1
done <<'RADIOS'
1 wl0 ath0 ath01 2.4 11ax 2 02:4f:2a:00:10:01
2 wl1 ath1 ath11 5 11ax 4 02:4f:2a:00:20:01
RADIOS
# The access points around the router that the wireless bridge client can see: SSID;BSSID;signal (dBm);
# security;channel;pass phrase, per band. The router's own networks are not listed.
state_set wifi_scan/2.4GHz "Miller-Home;3c:37:86:5e:0a:91;-67;wpa2-personal;1;sunflower88
;e2:55:7d:10:aa:01;-80;wpa3-personal;11;
Cafe Guest;f0:9f:c2:71:3b:4e;-73;disabled;6;"
state_set wifi_scan/5GHz "HomeNet-5G;a4:2b:b0:c1:22:10;-48;wpa2-personal;44;correct-horse-9
Miller-Home-5G;3c:37:86:5e:0a:92;-71;wpa2-personal;149;sunflower88
ZX-Office;f0:9f:c2:71:3b:4f;-76;wpa-enterprise-mixed;100;"
state_set bridge/connected no
post_event wl_wps_status=idle wifi_bridge_conn_status=idle autochannel-status=idle
sh "$SIM_DIR/sim/events.d/wireless/wifi_config_changed" "$SIM_DIR" ""
