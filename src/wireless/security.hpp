// The security modes, as the radios and the bridge client store and list them.
#pragma once

#include <cstdint>
#include <string_view>

#include "axmor/wireless/security.h"
#include "core/typed.hpp"

namespace ax::wireless {

inline constexpr EnumEntry kSecurityModeTable[] = {
    {"disabled", AX_WIFI_SECURITY_MODE_DISABLED},
    {"wep", AX_WIFI_SECURITY_MODE_WEP},
    {"wpa-personal", AX_WIFI_SECURITY_MODE_WPA_PERSONAL},
    {"wpa-enterprise", AX_WIFI_SECURITY_MODE_WPA_ENTERPRISE},
    {"wpa2-personal", AX_WIFI_SECURITY_MODE_WPA2_PERSONAL},
    {"wpa2-enterprise", AX_WIFI_SECURITY_MODE_WPA2_ENTERPRISE},
    {"radius", AX_WIFI_SECURITY_MODE_RADIUS},
    {"wpa-mixed", AX_WIFI_SECURITY_MODE_WPA_MIXED},
    {"wpa-enterprise-mixed", AX_WIFI_SECURITY_MODE_WPA_ENTERPRISE_MIXED},
    {"wpa3-personal", AX_WIFI_SECURITY_MODE_WPA3_PERSONAL},
    {"wpa3-enterprise", AX_WIFI_SECURITY_MODE_WPA3_ENTERPRISE},
    {"wpa3-mixed", AX_WIFI_SECURITY_MODE_WPA3_MIXED},
    {"wpa3-open", AX_WIFI_SECURITY_MODE_WPA3_OPEN},
    {"wpa3-owe", AX_WIFI_SECURITY_MODE_WPA3_OWE},
    {nullptr, 0},
};

// The words of a space-separated list of security modes (runs of spaces count as one), at most room of them,
// each its table value or -1 for a word that is no mode. Returns the number stored.
int32_t security_modes_of(std::string_view list, int *modes, int32_t room) noexcept;

}  // namespace ax::wireless
