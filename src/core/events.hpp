// Event posting with the fan-out rules, and event reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "axmor/core.h"
#include "core/typed.hpp"

namespace ax {

// Posts an event (value may be null) and the events its fan-out rule adds, in the rule's order; the added
// events are posted as they are, without rules of their own. Logs "set_sysevent: <name> = <value>" ("(null)"
// for no value). 0; 6 null context or name; 4 a post failed (later ones are not made, earlier ones stay);
// 2 the "ctf_enable" read of the QoS rule failed.
int set_sysevent(PXCTX *ctx, const char *name, const char *value) noexcept;
int set_sysevent_int(PXCTX *ctx, const char *name, int32_t value) noexcept;

// Reads an event value into buf (not cleared first). 0; 6 null name, null buffer or size 0 (the store is not
// asked); 8 store failure.
int get_sysevent(PXCTX *ctx, const char *name, char *buf, std::size_t size) noexcept;
// As get_sysevent, but a store failure is 2 (AX_ERR_READ), as it is for a client reading a setting.
int get_sysevent_text(PXCTX *ctx, const char *name, char *buf, std::size_t size) noexcept;
// Reads an event value into buf, zero-filled first and terminated at its end. 0; 6 null buffer or size 0;
// 2 for any other failure.
int read_sysevent(PXCTX *ctx, const char *name, char *buf, std::size_t size) noexcept;
// Typed forms, read into their own zeroed 32- and 2048-byte buffers: to_int32, or the table's value with
// -1 for a word not in it. The out value is written only on success; 6 for a null out.
int get_sysevent_int(PXCTX *ctx, const char *name, int32_t *out) noexcept;
int get_sysevent_enum(PXCTX *ctx, const char *name, const EnumEntry *table, int32_t *out) noexcept;

}  // namespace ax
