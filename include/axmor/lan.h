/* axmor: LAN, DHCP, hosts, forwarding, firewall, QoS, parental controls, LAN Ethernet. */
#ifndef AXMOR_LAN_H
#define AXMOR_LAN_H

#include "axmor/core.h"
#include "axmor/lan/port_forwarding.h"
#include "axmor/lan/firewall.h"
#include "axmor/lan/dhcp.h"
#include "axmor/lan/qos.h"
#include "axmor/lan/parental_controls.h"
#include "axmor/lan/hosts.h"
#include "axmor/lan/ethernet.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
