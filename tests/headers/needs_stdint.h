/* Uses uint32_t without including <stdint.h>: the header check must refuse it. */
#ifndef NEEDS_STDINT_H
#define NEEDS_STDINT_H

int read_count(uint32_t *count);

#endif
