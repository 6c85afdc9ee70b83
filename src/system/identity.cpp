// Device identity: factory identifiers, firmware, host name, uptime, readiness, managed devices.
#include "system/identity.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "axmor/system/identity.h"
#include "core/events.hpp"
#include "core/log.hpp"
#include "core/store.hpp"
#include "core/system.hpp"
#include "core/text.hpp"
#include "core/typed.hpp"

// Reads the same key as Ax_GetDeviceUUID below; a change of key has to be made in both. The two
// model base getters and the two model number getters form such pairs as well.
int Ax_GetDeviceID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::uuid", buf, size);
}

int Ax_GetDeviceUUID(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::uuid", buf, size);
}

int Ax_GetDeviceSerialNumber(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::serial_number", buf, size);
}

int Ax_GetDeviceMacAddress(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::mac_addr", buf, size);
}

int Ax_GetProductClass(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::product_class", buf, size);
}

int Ax_GetModelBase(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::model_base", buf, size);
}

int Ax_GetDeviceModelBase(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::model_base", buf, size);
}

int Ax_GetModelNumber(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::modelNumber", buf, size);
}

int Ax_GetDeviceModelNumber(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::modelNumber", buf, size);
}

int Ax_GetDeviceModelDescription(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::modelDescription", buf, size);
}

int Ax_GetDeviceType(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::deviceType", buf, size);
}

int Ax_GetManufacturer(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::manufacturer", buf, size);
}

int Ax_GetManufacturerURL(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::manufacturerURL", buf, size);
}

int Ax_GetManufactureDate(PXCTX *ctx, char *buf, size_t size) noexcept {
    // The key is spelled "manufacturerDate", unlike the function's name; it has to match the
    // stored key.
    return ax::get_setting(ctx, "device::manufacturerDate", buf, size);
}

int Ax_GetHardwareRevision(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "device::hw_revision", buf, size);
}

int Ax_GetHardwareVendorName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "hardware_vendor_name", buf, size);
}

int Ax_GetOUI(PXCTX *ctx, char *buf, size_t size) noexcept { return ax::get_setting(ctx, "OUI", buf, size); }

int Ax_GetFirmwareVersion(PXCTX *ctx, char *buf, size_t size) noexcept {
    // The version is kept under the update service's "fwup_" keys, not under "device::" like the
    // factory identifiers.
    return ax::get_setting(ctx, "fwup_firmware_version", buf, size);
}

int Ax_GetHostname(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "hostname", buf, size);
}

int Ax_GetFirstUseDate(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "first_use_date", buf, size);
}

int Ax_GetProvisionCode(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_setting(ctx, "provision_code", buf, size);
}

int Ax_GetGatewayProductClass(PXCTX *ctx, char *buf, size_t size) noexcept {
    // From here to the model name the values come from events through get_sysevent, not from
    // stored settings.
    return ax::get_sysevent(ctx, "gateway_CLASS", buf, size);
}

int Ax_GetGatewaySerialNumber(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "gateway_SN", buf, size);
}

int Ax_GetGatewayOUI(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "gateway_OUI", buf, size);
}

int Ax_GetKaltrixOUI(PXCTX *ctx, char *buf, size_t size) noexcept {
    // Must come before the memset, which would write through a null pointer.
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    // Clears the whole buffer, so no old bytes remain after a short answer.
    std::memset(buf, 0, size);
    return ax::get_sysevent(ctx, "kaltrix_oui", buf, size);
}

int Ax_GetModelURL(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "device_model_url", buf, size);
}

int Ax_GetModelName(PXCTX *ctx, char *buf, size_t size) noexcept {
    return ax::get_sysevent(ctx, "model_name", buf, size);
}

int Ax_SetHostname(PXCTX *ctx, const char *hostname) noexcept {
    // Names "hostname_changed" as the event to go with the new value.
    return ax::set_setting(ctx, "hostname", hostname, "hostname_changed");
}

int Ax_SetDeviceModelNumber(PXCTX *ctx, const char *model_number) noexcept {
    return ax::set_setting(ctx, "device::modelNumber", model_number, "soft_sku_changed");
}

int Ax_SetProvisionCode(PXCTX *ctx, const char *code) noexcept {
    // Logged before the null check, so a call without a code leaves a trace too. The code itself
    // is not written to the log.
    ax::log_text(ax::Channel::access, "[tr69x/Ax_SetProvisionCode] set provision code");
    // Null means nothing to set: the stored code stays and the call succeeds.
    if (code == nullptr) return AX_OK;
    return ax::set_setting(ctx, "provision_code", code, nullptr);
}

int Ax_GetFirmwareBuildDateAsInteger(PXCTX *ctx, int32_t *seconds) noexcept {
    return ax::get_setting_int(ctx, "fwup_firmware_date", seconds);
}

int Ax_GetFirmwareBuildDate(PXCTX *ctx, char *buf, size_t size) noexcept {
    if (ax::bad_buffer(buf, size)) return AX_ERR_NULL_ARG;
    char stored[64];
    // Read as text rather than with get_setting_int, because only the text shows whether the date
    // is missing or a real 0.
    int status = ax::get_setting(ctx, "fwup_firmware_date", stored, sizeof stored);
    if (status != AX_OK) return status;
    // The store answers an unset key with an empty text: that is a build date nobody recorded, not 1970.
    if (stored[0] == '\0') return AX_ERR_READ;
    // Read as a 32-bit count, like the integer form of the same setting.
    const std::time_t seconds = ax::to_int32(stored);
    // The text "86400" becomes 86400 seconds after the epoch and is printed as "1970-01-02
    // 00:00:00", in UTC and without any time zone setting.
    std::tm utc{};
    char formatted[64];
    // gmtime_r fills the local struct, where gmtime would use one shared by all threads. strftime
    // returns 0 when the text does not fit, and its buffer is then not to be used.
    if (gmtime_r(&seconds, &utc) == nullptr ||
        std::strftime(formatted, sizeof formatted, "%Y-%m-%d %H:%M:%S", &utc) == 0)
        return AX_ERR_SYSTEM;
    // The caller's buffer is written only here, after every step has worked. The text has 19
    // characters, so 20 bytes hold it in full.
    ax::copy_text(buf, size, formatted);
    return AX_OK;
}

namespace ax::system {

// "350735.47 234388.90" has its first period after six characters, so "350735" is cut out and
// becomes 350735; the idle time behind it is ignored.
void uptime_from_line(std::string_view line, uint32_t &seconds) noexcept {
    const std::size_t period = line.find('.');
    if (period == std::string_view::npos) return;
    // strtoul needs a terminated text and a string_view has no terminator, hence the copy. The 63
    // characters that Ax_GetUpTime passes as its limit fit here with the NUL.
    char whole[64];
    copy_text(whole, sizeof whole, line.substr(0, period));
    seconds = static_cast<uint32_t>(std::strtoul(whole, nullptr, 10));
}

}  // namespace ax::system

int Ax_GetUpTime(uint32_t *seconds) noexcept {
    if (seconds == nullptr) return AX_ERR_NULL_ARG;
    std::string line;
    // If the file cannot be read or the line has no period, the caller's number is left as it was
    // and the result is still AX_OK. A caller that must notice this sets a value of its own
    // beforehand.
    if (ax::read_first_line("/proc/uptime", line, 63) == AX_OK) ax::system::uptime_from_line(line, *seconds);
    return AX_OK;
}

int Ax_IsDeviceReady(PXCTX *ctx, bool *ready) noexcept {
    if (ready == nullptr) return AX_ERR_NULL_ARG;
    *ready = false;
    char state[64] = {};
    int status = ax::get_sysevent(ctx, "lan-status", state, sizeof state);
    // Two cases share this return: a failed read gives its error, and a LAN that is not "started"
    // gives AX_OK with ready already false. The second event is not read in either case.
    if (status != AX_OK || std::strcmp(state, "started") != 0) return status;
    // Wipes "started", so the second comparison cannot see text left by the first read.
    std::memset(state, 0, sizeof state);
    status = ax::get_sysevent(ctx, "zest-status", state, sizeof state);
    if (status != AX_OK) return status;
    *ready = std::strcmp(state, "ready") == 0;
    // AX_OK says that the state could be read, not that the device is ready; the flag tells that.
    return AX_OK;
}

namespace ax::system {
namespace {

constexpr std::size_t kManagedLineMax = 1279;
constexpr std::string_view kColumnSeparator = "==";

// Splits one line (without its line end) into the record; the last column present runs to the line end.
// Each column keeps at most its own length, which for most is a byte short of its field.
AxManagedDevice parse_managed_device(std::string_view line) noexcept {
    // The braces zero the whole record, so a column missing from the line is an empty text.
    AxManagedDevice device{};
    struct Field {
        char *text;
        // Counted without the NUL; the copy below adds one for it.
        std::size_t max_length;
        // Set for a column that also ends at a single '=', not just at the double separator.
        bool ends_at_equals;
    };
    // The order is that of the columns in the line, since the loop pairs them by position.
    const Field fields[] = {
        {device.column1, 1023, false}, {device.column2, 6, true},   {device.column3, 63, false},
        {device.column4, 63, false},   {device.column5, 17, false}, {device.column6, 39, false},
    };
    // Each copy may write max_length + 1 bytes, so every field must be larger than its limit. A
    // field shrunk in the public header stops the build here.
    static_assert(sizeof device.column1 > 1023 && sizeof device.column2 > 6 && sizeof device.column3 > 63 &&
                  sizeof device.column4 > 63 && sizeof device.column5 > 17 && sizeof device.column6 > 39);
    std::string_view rest = line;
    // "a==b=x==c" gives "a", then "b=x", which is cut at its '=' to "b", then "c". No separator
    // follows, so the loop ends and columns 4 to 6 stay empty. Anything after a sixth separator is
    // dropped.
    for (const Field &field : fields) {
        const std::size_t end = rest.find(kColumnSeparator);
        std::string_view column = rest.substr(0, end);
        if (field.ends_at_equals) column = column.substr(0, column.find('='));
        ax::copy_text(field.text, field.max_length + 1, column);
        // Must stay ahead of remove_prefix: npos plus the separator's length would wrap round to a
        // small number.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + kColumnSeparator.size());
    }
    return device;
}

// The records of the list, in order, as visit(device) sees them; lines without both key columns are none.
template <typename Visit>
void for_each_managed_device(std::string_view list, Visit visit) noexcept {
    // A line over the producer's limit is cut there; its remainder never becomes a record of its own.
    for (std::string_view rest = list; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        // With no line feed left, end is npos and min picks the limit.
        std::string_view line = rest.substr(0, std::min(end, kManagedLineMax));
        // Moves on by the real line end, not by the length that was kept: of a line of 1300
        // characters, 1279 are parsed and the other 21 are skipped with it. Each pass takes at
        // least one character, so the loop ends.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        line = line.substr(0, line.find('\0'));  // a line is text: nothing after a NUL byte belongs to it
        const AxManagedDevice device = parse_managed_device(line);
        // Columns 2 and 3 are the keys; the others may be empty.
        if (device.column2[0] != '\0' && device.column3[0] != '\0') visit(device);
    }
}

}  // namespace

int managed_devices_from(std::string_view list, AxManagedDevice *&devices, uint32_t &count) noexcept {
    std::size_t found = 0;
    // The first pass only counts and the second fills. Both go through the same function over the
    // same text, so they agree on the number of records and the array cannot overflow. A filter
    // added to just one of them would break that.
    for_each_managed_device(list, [&](const AxManagedDevice &) { ++found; });
    // Handled apart because calloc of zero elements may return either null or a pointer.
    if (found == 0) {
        devices = nullptr;
        count = 0;
        return AX_OK;
    }
    // The caller releases the array with free, so it must come from calloc and not from new.
    auto *array = static_cast<AxManagedDevice *>(std::calloc(found, sizeof(AxManagedDevice)));
    if (array == nullptr) return AX_ERR_SYSTEM;
    std::size_t stored = 0;
    for_each_managed_device(list, [&](const AxManagedDevice &device) { array[stored++] = device; });
    // The outputs are set only once the array is complete.
    devices = array;
    count = static_cast<uint32_t>(stored);
    return AX_OK;
}

}  // namespace ax::system

int Ax_GetManageDevs(AxManagedDevice **devices, uint32_t *count) noexcept {
    // Null arguments give AX_ERR_SYSTEM here, where the other functions of this family give
    // AX_ERR_NULL_ARG.
    if (devices == nullptr || count == nullptr) return AX_ERR_SYSTEM;
    *devices = nullptr;
    *count = 0;
    std::string list;
    const int status = ax::read_file("/tmp/ManageDevs.list", list);
    // Only AX_ERR_SYSTEM is passed on. Any other failure counts as an empty list, for which the
    // null array and the 0 are already in place.
    if (status != AX_OK) return status == AX_ERR_SYSTEM ? AX_ERR_SYSTEM : AX_OK;  // no list: no devices
    return ax::system::managed_devices_from(list, *devices, *count);
}
