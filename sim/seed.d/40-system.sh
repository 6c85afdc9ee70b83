# The system as it stands after some days of running: its boot environment, its configuration folder (with
# the file sharing's users), the web server's line for the factory password.
SIM_DIR=$1
. "$SIM_DIR/sim/lib.sh"
. "$SIM_DIR/sim/tools.d/lan-lib.sh"
state_set system/reboots 0
state_set bootenv/boot_part 1
state_set bootenv/boot_part_ready 3
state_set bootenv/bootdelay 2
state_set bootenv/ethaddr "$(setting 'device::mac_addr')"
state_set firmware/partition1 "$(setting fwup_firmware_version)"
printf '%s\n' /var/config/pstcfg /var/config/files-to-keep.conf /var/config/persistent_data_for_tr69 |
    root_write /var/config/files-to-keep.conf
printf 'ACS provisioned 2025-01-05\n' | root_write /var/config/persistent_data_for_tr69
printf 'wan_proto=dhcp\n' | root_write /var/config/syscfg.db
printf '1:family\n2:guest\n' | root_write /var/config/user_auth
line=$("$SIM_DIR/root/etc/init.d/service_httpd/httpd_util.sh" generate_authfile admin "$(setting 'device::admin_password')")
[ -z "$line" ] || set_setting http_admin_password "$line"
write_uptime
# What the system's services published once they ran: ready for the cloud service, no firmware update under
# way, and who the router is.
system_publish zest-status=ready fwup_state=0 fwup_progress=0 fwup_cleanup_status=done \
    "model_name=$(setting device::modelNumber)" "kaltrix_oui=$(setting OUI)" \
    "device_model_url=$(setting device::manufacturerURL)/products/$(setting device::modelNumber)"
