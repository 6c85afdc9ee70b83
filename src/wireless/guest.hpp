// What the guest family shares with the other wireless families.
#pragma once

#include "axmor/core.h"

namespace ax::wireless {

// A switch stored as "%d" whose turning also concerns a second service: writes value to key with event, and
// when value differs from the old switch read as 0 or 1, also posts follow_up. The status of the read of the
// old switch (a failed one writes nothing), of the write, or of the extra post.
int set_switch_telling(PXCTX *ctx, const char *key, int value, const char *event, const char *follow_up) noexcept;

}  // namespace ax::wireless
