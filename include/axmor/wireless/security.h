/* axmor: wireless security. */
#ifndef AXMOR_WIRELESS_SECURITY_H
#define AXMOR_WIRELESS_SECURITY_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Security modes ("<prefix>_security_mode"). */
enum {
    AX_WIFI_SECURITY_MODE_DISABLED = 0,             /* "disabled" */
    AX_WIFI_SECURITY_MODE_WEP = 1,                  /* "wep" */
    AX_WIFI_SECURITY_MODE_WPA_PERSONAL = 2,         /* "wpa-personal" */
    AX_WIFI_SECURITY_MODE_WPA_ENTERPRISE = 3,       /* "wpa-enterprise" */
    AX_WIFI_SECURITY_MODE_WPA2_PERSONAL = 4,        /* "wpa2-personal" */
    AX_WIFI_SECURITY_MODE_WPA2_ENTERPRISE = 5,      /* "wpa2-enterprise" */
    AX_WIFI_SECURITY_MODE_RADIUS = 6,               /* "radius" */
    AX_WIFI_SECURITY_MODE_WPA_MIXED = 7,            /* "wpa-mixed" */
    AX_WIFI_SECURITY_MODE_WPA_ENTERPRISE_MIXED = 8, /* "wpa-enterprise-mixed" */
    AX_WIFI_SECURITY_MODE_WPA3_PERSONAL = 9,        /* "wpa3-personal" */
    AX_WIFI_SECURITY_MODE_WPA3_ENTERPRISE = 10,     /* "wpa3-enterprise" */
    AX_WIFI_SECURITY_MODE_WPA3_MIXED = 11,          /* "wpa3-mixed" */
    AX_WIFI_SECURITY_MODE_WPA3_OPEN = 12,           /* "wpa3-open" */
    AX_WIFI_SECURITY_MODE_WPA3_OWE = 13             /* "wpa3-owe" */
};

/* Ciphers ("<prefix>_encryption"). */
enum {
    AX_WIFI_ENCRYPTION_64_BITS = 0,  /* "64-bits" */
    AX_WIFI_ENCRYPTION_128_BITS = 1, /* "128-bits" */
    AX_WIFI_ENCRYPTION_AES = 2,      /* "aes" */
    AX_WIFI_ENCRYPTION_TKIP = 3,     /* "tkip" */
    AX_WIFI_ENCRYPTION_TKIP_AES = 4  /* "tkip+aes" */
};

/* Security mode ("<prefix>_security_mode"), mode: AX_WIFI_SECURITY_MODE_*. Posts "wifi_config_changed" on
   change. 11 for another value. */
AX_API int Ax_SetWiFiSecurityMode(PXCTX *ctx, uint32_t radio, int mode) AX_NOEXCEPT;

/* Security mode ("<prefix>_security_mode"), mode: AX_WIFI_SECURITY_MODE_*, -1 unknown. */
AX_API int Ax_GetWiFiSecurityMode(PXCTX *ctx, uint32_t radio, int *mode) AX_NOEXCEPT;

/* Security modes the radio supports ("<prefix>_supported_sec_types", words separated by spaces), modes:
   AX_WIFI_SECURITY_MODE_*; 'none' gives DISABLED. *count: the array's room in, the number stored out. 11,
   with a count of 0, for a word that is no mode. */
AX_API int Ax_GetWiFiSecurityModesSupported(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) AX_NOEXCEPT;

/* Security modes the radio supports ("<prefix>_supported_sec_types"), modes: AX_WIFI_SECURITY_MODE_*, -1 for
   a word that is no mode ('none' included). *count: the array's room in, the number stored out. */
AX_API int Ax_GetWiFiSupportedSecurityTypes(PXCTX *ctx, uint32_t radio, int *modes, int32_t *count) AX_NOEXCEPT;

/* Pass phrase ("<prefix>_passphrase"; radio 4: "guest_password", radio 5: "wl1_guest_password"). Never logged.
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiSecurityPassphrase(PXCTX *ctx, uint32_t radio, const char *passphrase) AX_NOEXCEPT;

/* Pass phrase ("<prefix>_passphrase"; radio 4: "guest_password", radio 5: "wl1_guest_password"). */
AX_API int Ax_GetWiFiSecurityPassphrase(PXCTX *ctx, uint32_t radio, char *buf, size_t size) AX_NOEXCEPT;

/* Cipher ("<prefix>_encryption"), cipher: AX_WIFI_ENCRYPTION_*. Posts "wifi_config_changed" on change. 11 for
   another value. */
AX_API int Ax_SetWiFiEncryption(PXCTX *ctx, uint32_t radio, int cipher) AX_NOEXCEPT;

/* Cipher ("<prefix>_encryption"), cipher: AX_WIFI_ENCRYPTION_*, -1 unknown. */
AX_API int Ax_GetWiFiEncryption(PXCTX *ctx, uint32_t radio, int *cipher) AX_NOEXCEPT;

/* Number of the WEP key used for sending ("<prefix>_tx_key"). Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiWEPSecurityTx(PXCTX *ctx, uint32_t radio, int key) AX_NOEXCEPT;

/* Number of the WEP key used for sending ("<prefix>_tx_key"). */
AX_API int Ax_GetWiFiWEPSecurityTx(PXCTX *ctx, uint32_t radio, int32_t *key) AX_NOEXCEPT;

/* WEP key ("<prefix>_key_<key>", the key number in decimal as given: radio 0 key 3 is 'wl0_key_3'). Never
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

/* Protected management frames ("<prefix>_pmf"): 1 stores 'enabled', any other value 'disabled'.
   Posts "wifi_config_changed" on change. */
AX_API int Ax_SetWiFiPMF(PXCTX *ctx, uint32_t radio, int enabled) AX_NOEXCEPT;

/* Protected management frames ("<prefix>_pmf"): 1 when it is 'enabled' in any case, else 0 (also on failure). */
AX_API int Ax_GetWiFiPMF(PXCTX *ctx, uint32_t radio, bool *enabled) AX_NOEXCEPT;

/* Whether remote management may read the wireless secrets: posts the event "tr69::expose_wifi_security" with
   'yes' for a nonzero flag, else 'no'. 4 when the post fails. */
AX_API int Ax_SetWiFiSecurityExposeMode(PXCTX *ctx, int expose) AX_NOEXCEPT;

/* Whether remote management may read the wireless secrets: 1 when the event "tr69::expose_wifi_security" is
   'yes', else 0 (also on failure). 8 when the event cannot be read. */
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
