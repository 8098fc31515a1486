/*
 * Lets a page of several pictures be moved and played as one, by passing each call to the holders
 * in their stored order. The constructor copies only the pointers, and the destructor destroys the
 * holders.
 */
#include "engine/foundation/metafile_list.h"

#include <new>

#include "platform/kernel/memory.h"

MetafileList::MetafileList(const PointerArray& holders) {
  for (int i = 0; i < holders.count(); ++i) holders_.add(holders.at(i));
}

MetafileList::~MetafileList() { holders_.destroyAll(); }

template <typename Act>
void MetafileList::forEach(Act act) {
  // The cast is unchecked, so each holder put in the list must be a PagePicture.
  for (int i = 0; i < holders_.count(); ++i) act(*static_cast<PagePicture*>(holders_.at(i)));
}

void MetafileList::moveToDisk(bool force) {
  forEach([force](PagePicture& p) { p.moveToDisk(force); });
}

void MetafileList::moveToMemory(bool force) {
  forEach([force](PagePicture& p) { p.moveToMemory(force); });
}

void MetafileList::play(plat::HDC dc) {
  forEach([dc](PagePicture& p) { p.play(dc); });
}

MetafileList* makeMetafileList(const PointerArray& holders) {
  auto* list = plat::allocationAllowed() ? new (std::nothrow) MetafileList(holders) : nullptr;
  if (list) return list;
  for (int i = 0; i < holders.count(); ++i) delete holders.at(i);
  return nullptr;
}
