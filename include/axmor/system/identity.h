/* axmor: device identity. */
#ifndef AXMOR_SYSTEM_IDENTITY_H
#define AXMOR_SYSTEM_IDENTITY_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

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

/* True when event "lan-status" is 'started' and event "zest-status" is 'ready'. 8 when an event cannot be read. */
AX_API int Ax_IsDeviceReady(PXCTX *ctx, bool *ready) AX_NOEXCEPT;

/* Managed devices from "/tmp/ManageDevs.list"; lines without column 2 or 3 are skipped. No context. A missing or
   empty list gives a null array and 0. Release the array with free. 12 for a null argument or no memory. */
AX_API int Ax_GetManageDevs(AxManagedDevice **devices, uint32_t *count) AX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
