/* axmor: LAN, DHCP, hosts, forwarding, firewall, QoS, parental controls, LAN Ethernet. */
#ifndef AXMOR_LAN_H
#define AXMOR_LAN_H

#include "axmor/core.h"
#include "axmor/lan/parental_controls.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
