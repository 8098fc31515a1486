#pragma once
// A page recorded as several metafiles: the holders in play order, each
// move and play done on all of them. The list owns its holders.
#include "engine/foundation/page_picture.h"
#include "engine/foundation/pointer_array.h"

class MetafileList : public PagePicture {
 public:
  static constexpr plat::ClassId kClassId = 6909;

  // Takes over the holders of the array, in its order; the caller then
  // drops its array without destroying them.
  explicit MetafileList(const PointerArray& holders);
  ~MetafileList() override;
  MetafileList(const MetafileList&) = delete;
  MetafileList& operator=(const MetafileList&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  void moveToDisk(bool force) override;
  void moveToMemory(bool force) override;
  void play(plat::HDC dc) override;

  int count() const { return holders_.count(); }

 private:
  template <typename Act>
  void forEach(Act act);

  PointerArray holders_{8, 8};
};

// A new list of the holders; none when it cannot be had, and then the
// holders are destroyed all the same (their metafiles and files with them).
MetafileList* makeMetafileList(const PointerArray& holders);
