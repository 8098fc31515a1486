/*
 * Remembers one cursor id for the whole process, the arrow at first; setCursor returns the old id
 * so that callers can restore it.
 */
#include "platform/user/cursor.h"

namespace plat {
namespace {

CursorId& current() {
  static CursorId c = kCursorArrow;
  return c;
}

}  // namespace

CursorId setCursor(CursorId cursor) {
  CursorId previous = current();
  current() = cursor;
  return previous;
}

CursorId currentCursor() { return current(); }

}  // namespace plat
