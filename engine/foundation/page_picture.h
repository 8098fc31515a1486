#pragma once
// A page kept as a picture for the life of a preview: in memory while there
// is memory to spare, on disk while there is not. The page output and the
// preview window treat every page, recorded as one metafile or as several,
// as one PagePicture.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "platform/gdi/gdi_types.h"

// Free global memory below which pictures move to disk, and at or above
// which they come back.
constexpr uint32_t kPictureMemoryFloor = 700000;

class PagePicture : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 6911;
  plat::ClassId isA() const override { return kClassId; }

  // Unless forced, only while free memory is below the floor.
  virtual void moveToDisk(bool force) = 0;
  // Unless forced, only while free memory is at least the floor.
  virtual void moveToMemory(bool force) = 0;
  virtual void play(plat::HDC dc) = 0;
};
