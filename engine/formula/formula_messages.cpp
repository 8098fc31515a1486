/*
 * Finds a message's text by a linear scan; the first matching id wins.
 */
#include "engine/formula/formula_messages.h"

#include "engine/foundation/engine_strings.h"

const char* formulaMessageText(uint16_t id) {
  for (const plat::StringResource& entry : engineStringTable()) {
    if (entry.id == id) return entry.text;
  }
  return nullptr;
}
