/* axmor: device identity, preferences, administration, maintenance, diagnostics, time, DDNS, cloud, XMPP, health check. */
#ifndef AXMOR_SYSTEM_H
#define AXMOR_SYSTEM_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Device identity ---- */

/* One line of "/tmp/ManageDevs.list" ("c1==c2==c3==c4==c5==c6"), each column cut to its field; column 2 also
   ends at its first "=". */
typedef struct AxManagedDevice {
    char column2[7];
    char column3[65];
    char column4[65];
    char column1[1025];
    char column5[19];
    char column6[41];
} AxManagedDevice;

/* Device identifier ("device::uuid"). */
AX_API int Ax_GetDeviceID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Device UUID ("device::uuid"). */
AX_API int Ax_GetDeviceUUID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Serial number ("device::serial_number"). */
AX_API int Ax_GetDeviceSerialNumber(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Base hardware address as text ("device::mac_addr"). */
AX_API int Ax_GetDeviceMacAddress(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Product class ("device::product_class"). */
AX_API int Ax_GetProductClass(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Model base name ("device::model_base"). */
AX_API int Ax_GetModelBase(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Model base name ("device::model_base"). */
AX_API int Ax_GetDeviceModelBase(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Model number, also the soft SKU selector ("device::modelNumber"). */
AX_API int Ax_GetModelNumber(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Model number, also the soft SKU selector ("device::modelNumber"). */
AX_API int Ax_GetDeviceModelNumber(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Model description ("device::modelDescription"). */
AX_API int Ax_GetDeviceModelDescription(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Device type ("device::deviceType"). */
AX_API int Ax_GetDeviceType(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Manufacturer name ("device::manufacturer"). */
AX_API int Ax_GetManufacturer(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Manufacturer URL ("device::manufacturerURL"). */
AX_API int Ax_GetManufacturerURL(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Manufacturing date ("device::manufacturerDate"). */
AX_API int Ax_GetManufactureDate(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Hardware revision ("device::hw_revision"). */
AX_API int Ax_GetHardwareRevision(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Hardware vendor name ("hardware_vendor_name"). */
AX_API int Ax_GetHardwareVendorName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Organisationally unique identifier of the device ("OUI"). */
AX_API int Ax_GetOUI(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Running firmware version ("fwup_firmware_version"). */
AX_API int Ax_GetFirmwareVersion(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Host name ("hostname"). */
AX_API int Ax_GetHostname(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* First use date ("first_use_date"). */
AX_API int Ax_GetFirstUseDate(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Provision code ("provision_code"). */
AX_API int Ax_GetProvisionCode(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Product class of the upstream gateway (event "gateway_CLASS"). 8 when the event cannot be read. */
AX_API int Ax_GetGatewayProductClass(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Serial number of the upstream gateway (event "gateway_SN"). 8 when the event cannot be read. */
AX_API int Ax_GetGatewaySerialNumber(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* OUI of the upstream gateway (event "gateway_OUI"). 8 when the event cannot be read. */
AX_API int Ax_GetGatewayOUI(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The maker's OUI (event "kaltrix_oui"); the buffer is cleared first. 8 when the event cannot be read. */
AX_API int Ax_GetKaltrixOUI(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Model URL (event "device_model_url"). 8 when the event cannot be read. */
AX_API int Ax_GetModelURL(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Model name (event "model_name"). 8 when the event cannot be read. */
AX_API int Ax_GetModelName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Host name ("hostname"). Posts "dhcp_client-renew", "dns-restart", "mdnsd-restart", "lan-restart" on change. */
AX_API int Ax_SetHostname(PXCTX *ctx, const char *hostname) AX_NOEXCEPT;

/* Model number ("device::modelNumber"). Posts "soft_sku_changed" on change. */
AX_API int Ax_SetDeviceModelNumber(PXCTX *ctx, const char *model_number) AX_NOEXCEPT;

/* Provision code ("provision_code"), no event. A null code changes nothing and returns 0. */
AX_API int Ax_SetProvisionCode(PXCTX *ctx, const char *code) AX_NOEXCEPT;

/* Firmware build time in seconds since 1970 UTC ("fwup_firmware_date"). */
AX_API int Ax_GetFirmwareBuildDateAsInteger(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Firmware build time as "YYYY-MM-DD hh:mm:ss" UTC ("fwup_firmware_date"). 2 when it is not set (buffer untouched). */
AX_API int Ax_GetFirmwareBuildDate(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Whole seconds since boot ("/proc/uptime"); no context. 0, also when it is unreadable or holds no period (the
   value is then untouched); 6 for a null pointer. */
AX_API int Ax_GetUpTime(uint32_t *seconds) AX_NOEXCEPT;

/* True when event "lan-status" is "started" and event "zest-status" is "ready". 8 when an event cannot be read. */
AX_API int Ax_IsDeviceReady(PXCTX *ctx, bool *ready) AX_NOEXCEPT;

/* Managed devices from "/tmp/ManageDevs.list"; lines without column 2 or 3 are skipped. No context. A missing or
   empty list gives a null array and 0. Release the array with free. 12 for a null argument or no memory. */
AX_API int Ax_GetManageDevs(AxManagedDevice **devices, uint32_t *count) AX_NOEXCEPT;

/* ---- System preferences ---- */

/* Interface language ("locale"), no event: 0 en-US, 1 ar-SA, 2 fr-FR, 3 fr-CA, 4 de-DE, 5 es-ES, 6 it-IT,
   7 pl-PL, 8 sv-SE, 9 tr-TR, 10 pt-PT, 11 nl-NL, 12 ru-RU, -1 unknown. 11 for another value (nothing written). */
AX_API int Ax_SetLocale(PXCTX *ctx, int locale) AX_NOEXCEPT;

/* Interface language ("locale"), values as for Ax_SetLocale; -1 for a stored word not in the list. */
AX_API int Ax_GetLocale(PXCTX *ctx, int *locale) AX_NOEXCEPT;

/* Time zone ("TZ"). Posts "ntpclient-restart" on change. */
AX_API int Ax_SetTimeZone(PXCTX *ctx, const char *tz) AX_NOEXCEPT;

/* Time zone ("TZ"). */
AX_API int Ax_GetTimeZone(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Automatic daylight-saving adjustment ("auto_dst"). Posts "ntpclient-restart" on change. 11 outside -99..999. */
AX_API int Ax_SetAutoAdjustDST(PXCTX *ctx, int value) AX_NOEXCEPT;

/* Automatic daylight-saving adjustment ("auto_dst"); the value is 2 when it is not set or cannot be read. */
AX_API int Ax_GetAutoAdjustDST(PXCTX *ctx, int32_t *value) AX_NOEXCEPT;

/* Rear-port LEDs on ("led_ui_rearport"). Posts "led_ethernet_on" (nonzero) or "led_ethernet_off" (0) on change. */
AX_API int Ax_SetLEDsEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Rear-port LEDs on ("led_ui_rearport"). */
AX_API int Ax_GetLEDsEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* System and firewall logging ("fw_log_level" with "firewall-restart"; "log_level" 2 or 1 with "syslog-restart",
   each on change); posts "dhcp_server-restart" when the log level changed. */
AX_API int Ax_SetLoggingEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* True when "fw_log_level" is nonzero and "log_level" is above 1. */
AX_API int Ax_GetLoggingEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Notification system ("notification_system_enabled"), no event. */
AX_API int Ax_SetNotificationSystemEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Notification system ("notification_system_enabled"). */
AX_API int Ax_GetNotificationSystemEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Device notifications ("device_notification_enabled"), no event. */
AX_API int Ax_SetDeviceNotificationEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Device notifications ("device_notification_enabled"). */
AX_API int Ax_GetDeviceNotificationEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Remote access to the web interface ("ui::remote_disabled", stored inverted: "0" enabled, "1" disabled).
   Posts "httpd-restart" on change. */
AX_API int Ax_SetRemoteUIEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Remote access to the web interface (inverse of "ui::remote_disabled"). */
AX_API int Ax_GetRemoteUIEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* The user consented to data upload ("user_consented_data_upload"). Posts "user_consented_data_upload" on change. */
AX_API int Ax_SetDataUploadUserConsent(PXCTX *ctx, int consented) AX_NOEXCEPT;

/* The user consented to data upload ("user_consented_data_upload"). */
AX_API int Ax_GetDataUploadUserConsent(PXCTX *ctx, bool *consented) AX_NOEXCEPT;

/* Cloud host name ("cloud::host"), no event. */
AX_API int Ax_SetCloudHost(PXCTX *ctx, const char *host) AX_NOEXCEPT;

/* Cloud host name ("cloud::host"). */
AX_API int Ax_GetCloudHost(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Verify the cloud tunnel's peer ("cloud::stunnel_verify"), no event. */
AX_API int Ax_SetCloudSTunnelVerify(PXCTX *ctx, int verify) AX_NOEXCEPT;

/* Verify the cloud tunnel's peer ("cloud::stunnel_verify"): true when unset or empty, else when above 0. */
AX_API int Ax_GetCloudSTunnelVerify(PXCTX *ctx, bool *verify) AX_NOEXCEPT;

/* The maker's registration token ("device::kaltrix_token"). Posts "device_registered" on change unless
   suppress_event is nonzero. */
AX_API int Ax_SetKaltrixToken(PXCTX *ctx, const char *token, int suppress_event) AX_NOEXCEPT;

/* The maker's registration token ("device::kaltrix_token"). */
AX_API int Ax_GetKaltrixToken(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Zaziv Eridevi server enabled ("smart_connect::server_enabled"). */
AX_API int Ax_GetSmartConnectServerEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* The user accepted an unsecured Wi-Fi ("User_Accepts_WiFi_Is_Unsecure"). Posts "fastpath-restart",
   "firewall-restart", "dns-restart" on change. */
AX_API int Ax_SetUserAcceptsWiFiIsUnsecure(PXCTX *ctx, int accepts) AX_NOEXCEPT;

/* The user accepted an unsecured Wi-Fi ("User_Accepts_WiFi_Is_Unsecure"). */
AX_API int Ax_GetUserAcceptsWiFiIsUnsecure(PXCTX *ctx, bool *accepts) AX_NOEXCEPT;

/* Asks for a soft SKU change: posts "soft_sku_changing" with the product text. 4 when the post fails. */
AX_API int Ax_SetSoftSKUByProduct(PXCTX *ctx, const char *product) AX_NOEXCEPT;

/* Reboots the router: posts "system-restart", then "router_status" = "REBOOT". 4 when a post fails. */
AX_API int Ax_SystemReboot(PXCTX *ctx) AX_NOEXCEPT;

/* OpenVPN is not supported: always false. */
AX_API int Ax_IsOpenVPNSupported(PXCTX *ctx, bool *supported) AX_NOEXCEPT;

/* ---- Administrator credentials and login lockout ---- */

/* One record of the user password file: a line "id:info"; info holds no white space. */
typedef struct AxUserPasswordInfo {
    int32_t id;
    char info[68];
} AxUserPasswordInfo;

/* Administrator password ("device::admin_password") and its web server line ("http_admin_password", made by
   "/etc/init.d/service_httpd/httpd_util.sh generate_authfile admin <password>"). Posts "http_admin_password"
   on each change. changed (may be null) tells whether the password differed. 12 when the script fails, prints
   no line or a line over 127 characters ("device::admin_password" then holds the new password). */
AX_API int Ax_SetAdminPassword(PXCTX *ctx, const char *password, bool *changed) AX_NOEXCEPT;

/* Administrator password as entered ("device::admin_password"). */
AX_API int Ax_GetAdminPasswordRaw(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Hashed authentication line of the web server ("http_admin_password"). */
AX_API int Ax_GetAdminPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Administrator user name ("http_admin_user"). */
AX_API int Ax_GetAdminUserName(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* The password is still the factory default ("http_admin_is_default"). Posts "http_admin_password" on change. */
AX_API int Ax_SetAdminPasswordIsDefault(PXCTX *ctx, int is_default) AX_NOEXCEPT;

/* The password is still the factory default ("http_admin_is_default"). */
AX_API int Ax_GetAdminPasswordIsDefault(PXCTX *ctx, bool *is_default) AX_NOEXCEPT;

/* Password hint ("http_admin_password_hint"), no event; null removes it. */
AX_API int Ax_SetAdminPasswordHint(PXCTX *ctx, const char *hint) AX_NOEXCEPT;

/* Password hint ("http_admin_password_hint"). */
AX_API int Ax_GetAdminPasswordHint(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Path of the user password file ("user_auth_file"). */
AX_API int Ax_GetUserAuthFilePath(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Administrator account locked ("admin_account_is_locked"), no event. */
AX_API int Ax_SetIsAdminAccountLocked(PXCTX *ctx, int locked) AX_NOEXCEPT;

/* Administrator account locked ("admin_account_is_locked"). */
AX_API int Ax_GetIsAdminAccountLocked(PXCTX *ctx, bool *locked) AX_NOEXCEPT;

/* Failed logins allowed before lockout ("admin_auth_failed_limit"). */
AX_API int Ax_GetAdminAuthFailedLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Failed administrator logins: posts event "admin_auth_failed_attempts". 4 when the post fails. */
AX_API int Ax_SetAdminAuthFailedAttempts(PXCTX *ctx, int32_t attempts) AX_NOEXCEPT;

/* Failed administrator logins (event "admin_auth_failed_attempts"). 2 when the event cannot be read. */
AX_API int Ax_GetAdminAuthFailedAttempts(PXCTX *ctx, int32_t *attempts) AX_NOEXCEPT;

/* Time until which logins are delayed, in seconds since 1970 (64 bits on every target, so past 2038): posts
   event "admin_auth_delay_expiration" with the value, or with no value for a null pointer. 4 when the post
   fails. */
AX_API int Ax_SetAdminAuthDelayExpiration(PXCTX *ctx, const int64_t *expiration) AX_NOEXCEPT;

/* Time until which logins are delayed (event "admin_auth_delay_expiration"): stored in **expiration, or *expiration
   set to null when no delay is set. 2 when the event cannot be read; 6 for a delay and a null *expiration. */
AX_API int Ax_GetAdminAuthDelayExpiration(PXCTX *ctx, int64_t **expiration) AX_NOEXCEPT;

/* Clears the failed ZEST logins: posts event "zest_auth_failed_attempts" = "0". 4 when the post fails. */
AX_API int Ax_ResetZESTAuthFailedAttempts(PXCTX *ctx) AX_NOEXCEPT;

/* Failed ZEST logins (event "zest_auth_failed_attempts"). 2 when the event cannot be read. */
AX_API int Ax_GetZESTAuthFailedAttempts(PXCTX *ctx, int32_t *attempts) AX_NOEXCEPT;

/* Failed node-administrator logins: posts event "admin_password::failed_attempts". 4 when the post fails. */
AX_API int Ax_SetNodeAdminPasswordFailedAttempts(PXCTX *ctx, int attempts) AX_NOEXCEPT;

/* Failed node-administrator logins (event "admin_password::failed_attempts"). 8 when it cannot be read. */
AX_API int Ax_GetNodeAdminPasswordFailedAttempts(PXCTX *ctx, int32_t *attempts) AX_NOEXCEPT;

/* Node-administrator lockout expiration: posts event "admin_password::expiration". 4 when the post fails. */
AX_API int Ax_SetNodeAdminPasswordFailedExpiration(PXCTX *ctx, int expiration) AX_NOEXCEPT;

/* Node-administrator lockout expiration (event "admin_password::expiration"). 8 when it cannot be read. */
AX_API int Ax_GetNodeAdminPasswordFailedExpiration(PXCTX *ctx, int32_t *expiration) AX_NOEXCEPT;

/* Failed node-administrator logins allowed ("admin_password::failed_limit"). */
AX_API int Ax_GetNodeAdminPasswordFailedLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Node administrator password set by the user ("user_set_admin_password"), no event. */
AX_API int Ax_SetNodeUserSetAdminPassword(PXCTX *ctx, const char *password) AX_NOEXCEPT;

/* Node administrator password set by the user ("user_set_admin_password"). */
AX_API int Ax_GetNodeUserSetAdminPassword(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Node notification system ("notification::enabled"), no event. */
AX_API int Ax_SetNodesNotificationSystemEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Node notification system ("notification::enabled"). */
AX_API int Ax_GetNodesNotificationSystemEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Replaces the user password file (path in "user_auth_file", mode 0600) with one "id:info" line per record,
   then posts "file_sharing-restart". 2 no path; 11 a record whose info holds white space or fills its field
   (nothing written); 12 the file cannot be written; 4 the post failed. */
AX_API int Ax_SaveUserPasswordInfo(PXCTX *ctx, const AxUserPasswordInfo *records, int count) AX_NOEXCEPT;

/* Reads up to *count records of the user password file (path in "user_auth_file"); *count becomes the number
   read. 2 no path; 12 the file cannot be opened. */
AX_API int Ax_GetUserPasswordInfo(PXCTX *ctx, AxUserPasswordInfo *records, int32_t *count) AX_NOEXCEPT;

/* ---- Configuration backup and restore ---- */

/* The device configuration buffer (43950 bytes): the agent's persistent text, a zero byte, and the base64
   text of the encrypted backup file (at most 43692 characters), terminated. */
typedef struct AxDeviceCfg {
    char persistent_data[256];
    char terminator;
    char backup_text[43693];
} AxDeviceCfg;

/* Backs up every setting into backup_text (DES through openssl, pass phrase "backup_passphrase", default
   when empty) and fills persistent_data from "/var/config/persistent_data_for_tr69". 12 on any failure,
   also when the encrypted backup exceeds 32768 bytes. */
AX_API int Ax_GetDeviceCfg(PXCTX *ctx, AxDeviceCfg *cfg) AX_NOEXCEPT;

/* Checks that backup_text decodes, decrypts with "backup_passphrase" and carries a matching header and
   checksum; changes nothing. 12 when it does not, also for an empty text. */
AX_API int Ax_CheckDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) AX_NOEXCEPT;

/* Checks backup_text as Ax_CheckDeviceCfg does; when it passes, posts "system_stop_no_syscfg_commit" = "1"
   and runs "/sbin/reboot" 3 seconds later. 12, with nothing started, when the check fails (nothing posted)
   or the post fails; 12 also when "/sbin/reboot" cannot be started (after the post). */
AX_API int Ax_SetDeviceCfg(PXCTX *ctx, const AxDeviceCfg *cfg) AX_NOEXCEPT;

/* Replaces "/var/config/persistent_data_for_tr69" with persistent_data (at most 256 characters). 12 for an
   empty text or when the file cannot be written. */
AX_API int Ax_SetPersistentData(PXCTX *ctx, const AxDeviceCfg *cfg) AX_NOEXCEPT;

/* ---- Factory reset and persistence ---- */

/* Saves the settings named in "/etc/persistence_settings" to "/var/config/pstcfg" ("$key=value" lines of at
   most 255 characters; a value that holds a line break, is longer than 127 characters or does not fit its
   line is left out and logged by key), clears "/var/config" except the paths in
   "/var/config/files-to-keep.conf" (nothing without that list) and posts "system_stop_no_syscfg_commit" = "1".
   Does not reboot. 12 for a null context (nothing changed), else 0. */
AX_API int Ax_RestoreFactoryDefaults(PXCTX *ctx) AX_NOEXCEPT;

/* Resets the whole mesh: runs "reset_slave_nodes -a", then "pxcmd factory_reset". 12 for a null context. */
AX_API int Ax_NodesRestoreFactoryDefaults(PXCTX *ctx) AX_NOEXCEPT;

/* ---- Firmware update ---- */

/* Firmware update server URI ("fwup_server_uri"), no event. */
AX_API int Ax_SetFirmwareUpdateServerURI(PXCTX *ctx, const char *uri) AX_NOEXCEPT;

/* Firmware update server URI ("fwup_server_uri"). */
AX_API int Ax_GetFirmwareUpdateServerURI(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* User-supplied update server URI ("usr_update_serv"), no event. */
AX_API int Ax_SetUserUpdateServerURI(PXCTX *ctx, const char *uri) AX_NOEXCEPT;

/* User-supplied update server URI ("usr_update_serv"). */
AX_API int Ax_GetUserUpdateServerURI(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Warranty date ("warranty_date"), no event. */
AX_API int Ax_SetWarrantyDate(PXCTX *ctx, const char *date) AX_NOEXCEPT;

/* Warranty date ("warranty_date"). */
AX_API int Ax_GetWarrantyDate(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Alternate update server URL ("fwup_altserver_uri"), no event; an empty text removes the setting. */
AX_API int Ax_SetFirmwareUpdateAlternateServerURL(PXCTX *ctx, const char *url) AX_NOEXCEPT;

/* Alternate update server URL ("fwup_altserver_uri"). */
AX_API int Ax_GetFirmwareUpdateAlternateServerURL(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Version of an available new firmware ("fwup_newfirmware_version"), kept by the update service. */
AX_API int Ax_GetNewFirmwareVersion(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Details of an available new firmware ("fwup_newfirmware_details"), kept by the update service. */
AX_API int Ax_GetNewFirmwareDetails(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Status details of an available new firmware ("fwup_newfirmware_status_details"). */
AX_API int Ax_GetFirmwareUpdateStatusDetails(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Build time of the running firmware, seconds since 1970 ("fwup_firmware_date"). */
AX_API int Ax_GetFirmwareDate(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Build time of the available new firmware, seconds since 1970 ("fwup_newfirmware_date"). */
AX_API int Ax_GetNewFirmwareDate(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Time of the last successful update check, seconds since 1970 ("fwup_lastsuccess_checktime"). */
AX_API int Ax_GetFirmwareAutoUpdateLastCheckTime(PXCTX *ctx, int32_t *seconds) AX_NOEXCEPT;

/* Automatic-update check limit ("fwup_checklimit"), no event. */
AX_API int Ax_SetFirmwareAutoUpdateCheckLimit(PXCTX *ctx, int limit) AX_NOEXCEPT;

/* Automatic-update check limit ("fwup_checklimit"). */
AX_API int Ax_GetFirmwareAutoUpdateCheckLimit(PXCTX *ctx, int32_t *limit) AX_NOEXCEPT;

/* Automatic-update check interval ("fwup_periodic_checktime"), no event. */
AX_API int Ax_SetFirmwareAutoUpdateCheckInterval(PXCTX *ctx, int interval) AX_NOEXCEPT;

/* Automatic-update check interval ("fwup_periodic_checktime"). */
AX_API int Ax_GetFirmwareAutoUpdateCheckInterval(PXCTX *ctx, int32_t *interval) AX_NOEXCEPT;

/* Automatic-update policy ("fwup_autoupdate_flags": 0 stored as "1", 1 as "2", 2 as "0"). Posts
   "fwup_autoupdate_flags" on change. 11 for another value (nothing written). */
AX_API int Ax_SetFirmwareAutoUpdatePolicy(PXCTX *ctx, int policy) AX_NOEXCEPT;

/* Automatic-update policy ("fwup_autoupdate_flags"), values as for the setter; -1 for another stored text. */
AX_API int Ax_GetFirmwareAutoUpdatePolicy(PXCTX *ctx, int *policy) AX_NOEXCEPT;

/* User database supported ("usr_db_supported"), no event. */
AX_API int Ax_SetUserDBSupportEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* User database supported ("usr_db_supported"): true when greater than 0. */
AX_API int Ax_GetUserDBSupportEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Upgrade available ("upgrade_available"), no event. */
AX_API int Ax_SetUpgradeAvailableEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Upgrade available ("upgrade_available"): true when greater than 0. */
AX_API int Ax_GetUpgradeAvailableEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Password selectable by the user ("pwd_usr_selectable"), no event. */
AX_API int Ax_SetPasswordSelectEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Password selectable by the user ("pwd_usr_selectable"): true when greater than 0. */
AX_API int Ax_GetPasswordSelectEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Password required ("pwd_required"), no event. */
AX_API int Ax_SetPasswordRequiredEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Password required ("pwd_required"): true when greater than 0. */
AX_API int Ax_GetPasswordRequiredEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Shared password ("shared_pwd"), no event. */
AX_API int Ax_SetSharedPasswordEnabled(PXCTX *ctx, int enabled) AX_NOEXCEPT;

/* Shared password ("shared_pwd"): true when greater than 0. */
AX_API int Ax_GetSharedPasswordEnabled(PXCTX *ctx, bool *enabled) AX_NOEXCEPT;

/* Update state from the event "fwup_state": "1" = 0, "3" = 1, "4" = 2, "5" = 3, "0" = 4, another text -1.
   8 when the event cannot be read. */
AX_API int Ax_GetFirmwareUpdateStatus(PXCTX *ctx, int *state) AX_NOEXCEPT;

/* Update progress from the event "fwup_progress"; 0 is stored when it cannot be read (8). */
AX_API int Ax_GetFirmwareUpdateProgress(PXCTX *ctx, int32_t *progress) AX_NOEXCEPT;

/* Cleanup state from the event "fwup_cleanup_status": "cleaning" = 0, "done" = 1, another text -1.
   2 for any read failure. */
AX_API int Ax_GetFirmwareUpdateCleanupStatus(PXCTX *ctx, int *state) AX_NOEXCEPT;

/* Starts "/usr/bin/fwup_cleanup" in the background. 12 when it cannot be started. */
AX_API int Ax_StartFirmwareUpdateCleanup(void) AX_NOEXCEPT;

/* Asks the update service to update now: posts "update_firmware_now" with "1" (mode 1) or "2" (mode 2).
   11, with nothing posted, for another mode; 4 when the post fails. */
AX_API int Ax_UpdateFirmwareNow(PXCTX *ctx, int mode) AX_NOEXCEPT;

/* Checks that an image suits this model ("/usr/sbin/fwcc verify_kaltrix <image>"). 12 when it does not. */
AX_API int Ax_CheckFirmwareModel(const char *image) AX_NOEXCEPT;

/* Flashes an image into the inactive partition with "update" and switches "boot_part" to it (partition:
   the active one, 1 or 2; another number asks fw_printenv). The image is removed once found, whatever the
   outcome; the new firmware runs from the next boot. 12 on any failure, at once when another process is
   flashing ("/tmp/.fw_upgrade_lock"), and when a fw_setenv fails after a good flash (the switch may then be
   incomplete). */
AX_API int Ax_FirmwareUpgradeQCA(int partition, const char *image) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
