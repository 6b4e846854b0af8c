/*
 * Trims the heap through glibc, holding no state.
 */
#include "freedmemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sb {

void releaseFreedMemory() {
#ifdef __GLIBC__
    // Zero keeps only the minimum spare at the heap's top.
    malloc_trim(0);
#endif
}

} // namespace sb
