#pragma once
// The engine's own copies of the descriptions a data-file driver gives out:
// the data-file info with its field records and the index info with its
// index records, every text and array copied into the far heap, so that the
// driver's description can be handed back at once. A copy's reader and its
// freer are side by side here; keep them in step.
#include "ovqlpe/driver.h"

// A copy of the info, or null when memory runs out (nothing is left over).
PhysDbFileInfo* copyDataFileInfo(const PhysDbFileInfo& info);
// Frees every text and array of the copy, then the copy; null: nothing.
void freeDataFileInfoCopy(PhysDbFileInfo* copy);

// A copy of the index info whose records are always of the new form; a
// driver's records of the old form (newRecords false) get 1 in the words it
// does not have. Null when memory runs out.
PhysDbIndexInfo* copyDataFileIndexInfo(const PhysDbIndexInfo& info, bool newRecords);
void freeDataFileIndexInfoCopy(PhysDbIndexInfo* copy);
