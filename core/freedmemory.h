#pragma once
// Memory a crowd left behind. A thousand phones that come and go leave the allocator holding
// their sockets' freed buffers, scattered between what lives on; the system gets them back
// only when asked.
#include <QtGlobal>

namespace sb {

// Hands the allocator's free pages back to the system where it keeps them (glibc); elsewhere
// does nothing. Takes a few milliseconds for a large heap: for after a crowd, not every turn.
void releaseFreedMemory();

} // namespace sb
