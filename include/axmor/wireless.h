/* axmor: radios and everything around them. */
#ifndef AXMOR_WIRELESS_H
#define AXMOR_WIRELESS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Radio indices: 0 "wl0", 1 "wl1", 2 "wl2", 3 "wl3", 4 "wl0_guest", 5 "wl1_guest", 6 "wl3_guest". A per-radio
   setting is "<prefix>_<name>" (radio 1 channel: "wl1_channel"); an index outside this list returns 6 and
   touches nothing, unless a function says otherwise. Every per-radio write posts "wifi_config_changed" when
   the stored value changed. */

/* ---- Radio and interface model ---- */

/* Number of radios ("radio_num"). */
AX_API int Ax_GetWiFiRadioCount(PXCTX *ctx, int32_t *count) AX_NOEXCEPT;

/* Radios a client may configure ("configurable_wl_ifs"), as radio indices, -1 for a word that names no radio.
   *count: the array's room in, the number stored out. */
AX_API int Ax_GetWiFiDevices(PXCTX *ctx, int32_t *radios, int32_t *count) AX_NOEXCEPT;

/* Linux interface of a radio ("<prefix>_physical_ifname"; radio 4: "wl0_guest_vap", radio 5: "wl1_guest_vap"). */
AX_API int Ax_GetWiFiPhysicalInterfaceName(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Interface of a radio's user access point ("<prefix>_user_vap"), or of its guest access point when guest is
   nonzero ("<prefix>_guest_vap"). */
AX_API int Ax_GetWiFiVirtualAPName(PXCTX *ctx, uint32_t radio, int guest, char *buf, size_t size) AX_NOEXCEPT;

/* Chip generation ("<prefix>_chip"): 1 "11n", 2 "11ac", 3 "11ax", -1 another word; 0 when it cannot be read. */
AX_API int Ax_GetWiFiChipType(PXCTX *ctx, uint32_t radio, int *chip) AX_NOEXCEPT;

/* Hardware address of the radio's interface, "xx:xx:xx:xx:xx:xx\n" cut to the size; the buffer keeps its text
   when the interface has no address. Status of the interface-name read. */
AX_API int Ax_GetWiFiBSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* ---- Basic radio settings ---- */

/* SSID ("<prefix>_ssid"; radio 4: "guest_ssid"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSSID(PXCTX *ctx, uint32_t radio, const char *ssid) AX_NOEXCEPT;

/* SSID ("<prefix>_ssid"; radio 4: "guest_ssid"). */
AX_API int Ax_GetWiFiSSID(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Factory SSID ("wl_default_ssid"). */
AX_API int Ax_GetWiFiDefaultSSID(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Factory pass phrase ("device::default_passphrase"). */
AX_API int Ax_GetWiFiDefaultPassphrase(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* SSID broadcast, 1 broadcast, 0 hidden ("<prefix>_ssid_broadcast"; radio 4: "guest_ssid_broadcast").
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSSIDBroadcast(PXCTX *ctx, uint32_t radio, int broadcast) AX_NOEXCEPT;

/* SSID broadcast, 1 broadcast, 0 hidden ("<prefix>_ssid_broadcast"; radio 4: "guest_ssid_broadcast"). */
AX_API int Ax_GetWiFiSSIDBroadcast(PXCTX *ctx, uint32_t radio, int32_t *broadcast) AX_NOEXCEPT;

/* Radio state ("<prefix>_state"): 0 "down", 1 "up", 2 "disabled". Posts "wifi_config_changed" on change.
   11 for another value. */
AX_API int Ax_SetWiFiState(PXCTX *ctx, uint32_t radio, int state) AX_NOEXCEPT;

/* Radio state ("<prefix>_state"): 0 down, 1 up, 2 disabled, -1 unknown. Radios 4 and 5: live, from the event
   "wl0_guest_status" / "wl1_guest_status" ("up" or "down"); 2 when it cannot be read, 11 for any other text. */
AX_API int Ax_GetWiFiState(PXCTX *ctx, uint32_t radio, int *state) AX_NOEXCEPT;

/* Channel, 0 automatic selection ("<prefix>_channel"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiChannel(PXCTX *ctx, uint32_t radio, int channel) AX_NOEXCEPT;

/* Channel, 0 automatic selection ("<prefix>_channel"). */
AX_API int Ax_GetWiFiChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) AX_NOEXCEPT;

/* Channel width ("<prefix>_radio_band"): 0 "auto", 1 "standard", 2 "wide", 3 "wide80", 4 "wide160c",
   5 "wide160nc". Posts "wifi_config_changed" on change. 11 for another value. */
AX_API int Ax_SetWiFiChannelWidth(PXCTX *ctx, uint32_t radio, int width) AX_NOEXCEPT;

/* Channel width ("<prefix>_radio_band"): 0 auto ... 5 wide160nc as for the setter, -1 unknown. */
AX_API int Ax_GetWiFiChannelWidth(PXCTX *ctx, uint32_t radio, int *width) AX_NOEXCEPT;

/* Sideband ("<prefix>_sideband"): 0 "lower", 1 "upper", 2 "auto". Posts "wifi_config_changed" on change.
   11 for another value. */
AX_API int Ax_SetWiFiSideBand(PXCTX *ctx, uint32_t radio, int sideband) AX_NOEXCEPT;

/* Sideband ("<prefix>_sideband"): 0 lower, 1 upper, 2 auto, -1 unknown. */
AX_API int Ax_GetWiFiSideBand(PXCTX *ctx, uint32_t radio, int *sideband) AX_NOEXCEPT;

/* Network mode ("<prefix>_network_mode"): 1 "11b", 2 "11g", 3 "11a", 4 "11n", 5 "11ac", 6 "11ax", 7 "11b 11g",
   8 "11b 11n", 9 "11g 11n", 10 "11b 11g 11n", 11 "11a 11n", 12 "11a 11n 11ac", 13 "11a 11n 11ac 11ax",
   14 "11b 11g 11n 11ac", 15 "11b 11g 11n 11ax", 16 "mixed", 17 "disabled". Posts "wifi_config_changed" on
   change. 11 for another value. */
AX_API int Ax_SetWiFiNetworkMode(PXCTX *ctx, uint32_t radio, int mode) AX_NOEXCEPT;

/* Network mode ("<prefix>_network_mode"): 1 ... 17 as for the setter, -1 unknown. */
AX_API int Ax_GetWiFiNetworkMode(PXCTX *ctx, uint32_t radio, int *mode) AX_NOEXCEPT;

/* Network modes the radio supports ("<prefix>_network_modes", compact words such as "11bgn" separated by
   commas), as network mode values; a word that is no mode leaves its slot as it was but uses it.
   *count: the array's room in, the number of slots used out. */
AX_API int Ax_GetWiFiNetworkModes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) AX_NOEXCEPT;

/* Factory mixed mode ("<prefix>_default_mixed_mode") as a network mode value 7 ... 16; 0 when it is missing,
   unreadable or a single generation, also for an index outside the radio list: returns 0 (6 for a null mode). */
AX_API int Ax_GetWiFiDefaultMixedMode(PXCTX *ctx, uint32_t radio, int *mode) AX_NOEXCEPT;

/* Free description ("<prefix>_description"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiDescription(PXCTX *ctx, uint32_t radio, const char *description) AX_NOEXCEPT;

/* Free description ("<prefix>_description"). */
AX_API int Ax_GetWiFiDescription(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Configured channel of radios 0, 1 and 2 ("wl0_channel", "wl1_channel", "wl2_channel"); 0 for the others,
   without a read. */
AX_API int Ax_GetWiFiCurrentChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) AX_NOEXCEPT;

/* Channel the radio really uses, live from the driver ("iwlist <interface> channel", its "Current" line);
   0 when the driver tells none or cannot be asked. */
AX_API int Ax_GetWiFiEXACTCurrentChannel(PXCTX *ctx, uint32_t radio, int32_t *channel) AX_NOEXCEPT;

/* Automatic channel selection: enable sets "<prefix>_channel" to 0; disable fixes it on the channel the driver
   reports now. Posts "wifi_config_changed" on change. 5 when disabling and the driver reports no channel
   (also for an index outside the radio list). */
AX_API int Ax_SetWifiAutoChannelStatus(PXCTX *ctx, uint32_t radio, int enable) AX_NOEXCEPT;

/* State of automatic channel selection, the text of the event "autochannel-status". 2 when it cannot be read. */
AX_API int Ax_GetAutoChannelStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Starts automatic channel selection: posts "autochannel-start". 4 when the post fails. */
AX_API int Ax_SetAutoChannelStart(PXCTX *ctx) AX_NOEXCEPT;

/* State of the wireless service, the text of the event "wifi-status". 2 when it cannot be read. */
AX_API int Ax_GetWifiStatus(PXCTX *ctx, char *buf, size_t size) AX_NOEXCEPT;

/* Maximum bit rate in Mbit/s for a chip type (see Ax_GetWiFiChipType): spatial streams, live from the driver
   ("cfg80211tool <interface> get_nss"), times the rate per stream: radio 0 287 with chip 3 ("11ax"), else 150;
   radios 1 and 2 600 with chip 3, else 433; 0 for the other radios. 12 when the tool cannot be run, 2 when it
   prints nothing. */
AX_API int Ax_GetWiFiMaxBitRate(PXCTX *ctx, uint32_t radio, int chip, int32_t *rate) AX_NOEXCEPT;

/* Channel width in use, live from the driver ("cfg80211tool <interface> get_mode"): 4 "160", 3 "80", 2 "40",
   1 "20" (values of Ax_GetWiFiChannelWidth), 0 none of them. 12 when the tool cannot be run, 2 when it prints
   nothing. */
AX_API int Ax_GetCurrentChannelBandwidth(PXCTX *ctx, uint32_t radio, int *width) AX_NOEXCEPT;

/* ---- Wireless security ---- */

/* Security mode ("<prefix>_security_mode"): 0 "disabled", 1 "wep", 2 "wpa-personal", 3 "wpa-enterprise",
   4 "wpa2-personal", 5 "wpa2-enterprise", 6 "radius", 7 "wpa-mixed", 8 "wpa-enterprise-mixed",
   9 "wpa3-personal", 10 "wpa3-enterprise", 11 "wpa3-mixed", 12 "wpa3-open", 13 "wpa3-owe".
   Posts "wifi_config_changed" on change. 11 for another value. */
AX_API int Ax_SetWiFiSecurityMode(PXCTX *ctx, uint32_t radio, int mode) AX_NOEXCEPT;

/* Security mode ("<prefix>_security_mode"): 0 ... 13 as for the setter, -1 unknown. */
AX_API int Ax_GetWiFiSecurityMode(PXCTX *ctx, uint32_t radio, int *mode) AX_NOEXCEPT;

/* Security modes the radio supports ("<prefix>_supported_sec_types", words separated by spaces; "none" gives 0).
   *count: the array's room in, the number stored out. 11, with a count of 0, for a word that is no mode. */
AX_API int Ax_GetWiFiSecurityModesSupported(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) AX_NOEXCEPT;

/* Security modes the radio supports ("<prefix>_supported_sec_types"), -1 for a word that is no mode ("none"
   included). *count: the array's room in, the number stored out. */
AX_API int Ax_GetWiFiSupportedSecurityTypes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) AX_NOEXCEPT;

/* Pass phrase ("<prefix>_passphrase"; radio 4: "guest_password", radio 5: "wl1_guest_password"). Never logged.
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSecurityPassphrase(PXCTX *ctx, uint32_t radio, const char *passphrase) AX_NOEXCEPT;

/* Pass phrase ("<prefix>_passphrase"; radio 4: "guest_password", radio 5: "wl1_guest_password"). */
AX_API int Ax_GetWiFiSecurityPassphrase(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Cipher ("<prefix>_encryption"): 0 "64-bits", 1 "128-bits", 2 "aes", 3 "tkip", 4 "tkip+aes".
   Posts "wifi_config_changed" on change. 11 for another value. */
AX_API int Ax_SetWiFiEncryption(PXCTX *ctx, uint32_t radio, int cipher) AX_NOEXCEPT;

/* Cipher ("<prefix>_encryption"): 0 ... 4 as for the setter, -1 unknown. */
AX_API int Ax_GetWiFiEncryption(PXCTX *ctx, uint32_t radio, int *cipher) AX_NOEXCEPT;

/* Number of the WEP key used for sending ("<prefix>_tx_key"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiWEPSecurityTx(PXCTX *ctx, uint32_t radio, int key) AX_NOEXCEPT;

/* Number of the WEP key used for sending ("<prefix>_tx_key"). */
AX_API int Ax_GetWiFiWEPSecurityTx(PXCTX *ctx, uint32_t radio, int32_t *key) AX_NOEXCEPT;

/* WEP key ("<prefix>_key_<key>", the key number in decimal as given: radio 0 key 3 is "wl0_key_3"). Never
   logged. Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiWEPSecurityKey(PXCTX *ctx, uint32_t radio, int key, const char *text) AX_NOEXCEPT;

/* WEP key ("<prefix>_key_<key>", the key number in decimal as given). */
AX_API int Ax_GetWiFiWEPSecurityKey(PXCTX *ctx, uint32_t radio, int key, char *buf, size_t size) AX_NOEXCEPT;

/* Shared-security text ("<prefix>_shared"). Never logged. Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSharedSecurity(PXCTX *ctx, uint32_t radio, const char *text) AX_NOEXCEPT;

/* Shared-security text ("<prefix>_shared"). */
AX_API int Ax_GetWiFiSharedSecurity(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* RADIUS server address of the enterprise modes ("<prefix>_radius_server"). Posts "wifi_config_changed" on
   change. */
AX_API int Ax_SetWiFiSecurityRadiusServer(PXCTX *ctx, uint32_t radio, const char *server) AX_NOEXCEPT;

/* RADIUS server address of the enterprise modes ("<prefix>_radius_server"). */
AX_API int Ax_GetWiFiSecurityRadiusServer(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* RADIUS server port ("<prefix>_radius_port"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSecurityRadiusPort(PXCTX *ctx, uint32_t radio, int port) AX_NOEXCEPT;

/* RADIUS server port ("<prefix>_radius_port"). */
AX_API int Ax_GetWiFiSecurityRadiusPort(PXCTX *ctx, uint32_t radio, int32_t *port) AX_NOEXCEPT;

/* RADIUS shared secret ("<prefix>_radius_secret_key"). Never logged. Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSecurityRadiusSecretKey(PXCTX *ctx, uint32_t radio, const char *secret) AX_NOEXCEPT;

/* RADIUS shared secret ("<prefix>_radius_secret_key"). */
AX_API int Ax_GetWiFiSecurityRadiusSecretKey(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Protected management frames ("<prefix>_pmf"): 1 stores "enabled", any other value "disabled".
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiPMF(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Protected management frames ("<prefix>_pmf"): 1 when it is "enabled" in any case, else 0 (also on failure). */
AX_API int Ax_GetWiFiPMF(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Whether remote management may read the wireless secrets: posts the event "tr69::expose_wifi_security" with
   "yes" for a nonzero flag, else "no". 4 when the post fails. */
AX_API int Ax_SetWiFiSecurityExposeMode(PXCTX *ctx, int expose) AX_NOEXCEPT;

/* Whether remote management may read the wireless secrets: 1 when the event "tr69::expose_wifi_security" is
   "yes", else 0 (also on failure). 8 when the event cannot be read. */
AX_API int Ax_GetWiFiSecurityExposeMode(PXCTX *ctx, bool *expose) AX_NOEXCEPT;

/* Four 40-bit WEP keys derived from a pass phrase by Ax_SetPassPhraseGenWepKey. caller_data is the caller's own
   and never read or written here; passphrase is NUL-terminated (the keys depend on its text, at most its first
   66 bytes); key1 ... key4 receive ten upper-case hexadecimal digits and a NUL each. */
typedef struct AxWepKeys {
    uint8_t caller_data[12];
    char passphrase[72];
    char key1[33];
    char key2[33];
    char key3[33];
    char key4[33];
} AxWepKeys;

/* Fills key1 ... key4 of the record from its pass phrase, as a client deriving them from the same pass phrase
   does; nothing is stored (store them with Ax_SetWiFiWEPSecurityKey). The context is not used. 6 for a null
   record. */
AX_API int Ax_SetPassPhraseGenWepKey(PXCTX *ctx, AxWepKeys *keys) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
