/* axmor: device identity, preferences, administration, maintenance, diagnostics, time, DDNS, cloud, XMPP, health check. */
#ifndef AXMOR_SYSTEM_H
#define AXMOR_SYSTEM_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Device identity ---- */

/* ---- System preferences ---- */

/* ---- Administrator credentials and login lockout ---- */

/* ---- Configuration backup and restore ---- */

/* ---- Factory reset and persistence ---- */

/* ---- Firmware update ---- */

#ifdef __cplusplus
}
#endif

#endif
