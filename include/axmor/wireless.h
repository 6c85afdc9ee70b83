/* axmor: radios and everything around them. */
#ifndef AXMOR_WIRELESS_H
#define AXMOR_WIRELESS_H

#include "axmor/core.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
