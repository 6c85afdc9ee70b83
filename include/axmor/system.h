/* axmor: device identity, preferences, administration, maintenance, diagnostics, time, DDNS, cloud, XMPP, health check. */
#ifndef AXMOR_SYSTEM_H
#define AXMOR_SYSTEM_H

#include "axmor/system/identity.h"
#include "axmor/system/preferences.h"
#include "axmor/system/admin.h"
#include "axmor/system/backup.h"
#include "axmor/system/factory_reset.h"
#include "axmor/system/firmware.h"
#include "axmor/system/diagnostics.h"
#include "axmor/system/time.h"
#include "axmor/system/ddns.h"
#include "axmor/system/cloud.h"
#include "axmor/system/xmpp.h"
#include "axmor/system/health_check.h"
#include "axmor/system/recovery_key.h"

#endif
