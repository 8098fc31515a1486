// The engine library's start and exit. Loading the library runs only the
// static initialisers of its parts, and unloading it closes nothing: an
// engine still open at unload is not closed, as the hosts of the original
// expect. Everything the library exports is declared in ovqlpe.h and
// defined in the API layer linked in whole.
#include "ovqlpe.h"

#include "engine/foundation/memory_reserve.h"
#include "platform/gdi/journal.h"

namespace {

// Loading the library keeps back the low-memory reserve; unloading gives
// its bytes back, so that a host that unloads the library loses nothing.
struct LowMemoryReserve {
  LowMemoryReserve() { createMemoryReserve(); }
  ~LowMemoryReserve() { destroyMemoryReserve(); }
  LowMemoryReserve(const LowMemoryReserve&) = delete;
  LowMemoryReserve& operator=(const LowMemoryReserve&) = delete;
};
const LowMemoryReserve kReserve;

// The drawing layer's journal of calls serves the tests; no host reads it,
// and a long print would fill it with its 100,000 records (some 27 MB).
struct DrawingJournalOff {
  DrawingJournalOff() { plat::setGdiJournalEnabled(false); }
};
const DrawingJournalOff kJournalOff;

}  // namespace
