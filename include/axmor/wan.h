/* axmor: WAN, IPv6, secondary WANs, routing, TR-069, ports, bridging, bridge mode. */
#ifndef AXMOR_WAN_H
#define AXMOR_WAN_H

#include "axmor/core.h"
#include "axmor/wan/connection.h"
#include "axmor/wan/bridge_mode.h"
#include "axmor/wan/ipv6.h"
#include "axmor/wan/management.h"
#include "axmor/wan/routing.h"
#include "axmor/wan/status.h"
#include "axmor/wan/tr069.h"
#include "axmor/wan/bridging.h"
#include "axmor/wan/ports.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
