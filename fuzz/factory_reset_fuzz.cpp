// The two lists a factory reset reads: the persistence list "/etc/persistence_settings" (setting keys to
// save) and the keep list "/var/config/files-to-keep.conf" (paths the reset leaves). An input is the
// persistence list, then a NUL byte and the keep list; without a NUL there is no keep list, and nothing is
// removed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "axmor.h"
#include "sandbox.hpp"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Settings the seeds name: plain ones, one holding a line break, one too long to save.
    fuzz::sandbox().put("hostname", "router");
    fuzz::sandbox().put("wan_proto", "dhcp");
    fuzz::sandbox().put("device::admin_password", "s3cret");
    fuzz::sandbox().put("ddns_hostname", "home.example\nforged=1");
    fuzz::sandbox().put("tr_acs_url", std::string(200, 'u').c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view input = fuzz::as_text(data, size);
    const std::size_t nul = input.find('\0');
    // Every input meets the same folder, whatever an earlier one kept.
    fuzz::sandbox().remove("/var/config");
    fuzz::sandbox().write("/var/config/syscfg.db", "hostname=router\n");
    fuzz::sandbox().write("/var/config/certs/ca.pem", "-----BEGIN CERTIFICATE-----\n");
    fuzz::sandbox().write("/var/config/sub/deeper/b", "b");
    fuzz::sandbox().write("/etc/persistence_settings", input.substr(0, nul));
    if (nul != std::string_view::npos)
        fuzz::sandbox().write("/var/config/files-to-keep.conf", input.substr(nul + 1));
    if (Ax_RestoreFactoryDefaults(fuzz::sandbox().ctx()) != AX_OK) __builtin_trap();
    return 0;
}
