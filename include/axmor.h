/* axmor: the router management library. Include this one header. */
#ifndef AXMOR_H
#define AXMOR_H

#include "axmor/version.h"
#include "axmor/core.h"
#include "axmor/system.h"
#include "axmor/wireless.h"
#include "axmor/wan.h"
#include "axmor/lan.h"

#endif
