/* axmor: radios and everything around them. */
#ifndef AXMOR_WIRELESS_H
#define AXMOR_WIRELESS_H

#include "axmor/wireless/radios.h"
#include "axmor/wireless/basic.h"
#include "axmor/wireless/security.h"
#include "axmor/wireless/guest.h"
#include "axmor/wireless/scheduler.h"
#include "axmor/wireless/advanced.h"
#include "axmor/wireless/bridge_client.h"
#include "axmor/wireless/features.h"
#include "axmor/wireless/mesh_setup.h"
#include "axmor/wireless/onboarding.h"
#include "axmor/wireless/stations.h"
#include "axmor/wireless/tr069.h"

#endif
