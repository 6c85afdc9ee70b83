// What the security family shares with the other wireless families.
#pragma once

#include "axmor/wireless/security.h"
#include "core/typed.hpp"

namespace ax::wireless {

// Security modes as stored ("<prefix>_security_mode" and the settings that hand a mode on).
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

}  // namespace ax::wireless
