#include "engine/foundation/object_link_registry.h"

#include <new>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/object_link.h"
#include "engine/foundation/pointer_array.h"
#include "platform/kernel/memory.h"

namespace {

// The registry: null while no link exists. It owns its ObjectLink records.
PointerArray* registry = nullptr;

ObjectLink* linkAt(int index) { return static_cast<ObjectLink*>(registry->at(index)); }

void destroyRegistryWhenEmpty() {
  if (registry == nullptr || !registry->isEmpty()) return;
  delete registry;
  registry = nullptr;
}

// Scans from the last record to the first, removing every record that
// matches; removal closes the gap below the scan, which the scan tolerates.
template <typename Matches>
void removeLinksWhere(Matches matches) {
  if (registry == nullptr) return;
  for (int i = registry->count() - 1; i >= 0; --i) {
    if (matches(*linkAt(i))) registry->destroyAt(i);
  }
  destroyRegistryWhenEmpty();
}

// The most recently linked dependent of owner not yet told, or null.
LinkedObject* nextUntoldDependent(LinkedObject* owner, const PointerArray& told) {
  if (registry == nullptr) return nullptr;
  for (int i = registry->count() - 1; i >= 0; --i) {
    ObjectLink* link = linkAt(i);
    if (link->owner() != owner) continue;
    if (told.indexOf(link->dependent()) < 0) return link->dependent();
  }
  return nullptr;
}

}  // namespace

void linkObjects(LinkedObject* owner, LinkedObject* dependent) {
  if (ObjectLinkRegistry::isLinked(owner, dependent)) return;
  if (registry == nullptr) {
    if (!plat::allocationAllowed()) return;
    registry = new (std::nothrow) PointerArray(8, 8);
    if (registry == nullptr) return;
  }
  ObjectLink* link = plat::allocationAllowed() ? new (std::nothrow) ObjectLink(owner, dependent) : nullptr;
  if (link == nullptr) {
    destroyRegistryWhenEmpty();
    return;
  }
  registry->add(link);
}

void unlinkObjects(LinkedObject* owner, LinkedObject* dependent) {
  removeLinksWhere([&](const ObjectLink& link) {
    return link.owner() == owner && link.dependent() == dependent;
  });
}

void notifyDependents(LinkedObject* owner, uint16_t event, void* data) {
  if (registry == nullptr) return;
  // Dependents already told, kept only as addresses to compare: one may be
  // destroyed by its own handler.
  PointerArray told(8, 8);
  while (LinkedObject* dependent = nextUntoldDependent(owner, told)) {
    told.add(dependent);
    dependent->ownerChanged(owner, event, data);
  }
}

void ObjectLinkRegistry::removeAllOf(LinkedObject* object) {
  removeLinksWhere([&](const ObjectLink& link) {
    return link.owner() == object || link.dependent() == object;
  });
}

bool ObjectLinkRegistry::exists() { return registry != nullptr; }

int ObjectLinkRegistry::linkCount() { return registry == nullptr ? 0 : registry->count(); }

bool ObjectLinkRegistry::isLinked(LinkedObject* owner, LinkedObject* dependent) {
  if (registry == nullptr) return false;
  for (int i = registry->count() - 1; i >= 0; --i) {
    ObjectLink* link = linkAt(i);
    if (link->owner() == owner && link->dependent() == dependent) return true;
  }
  return false;
}

void ObjectLinkRegistry::reset() {
  if (registry == nullptr) return;
  registry->destroyAll();
  destroyRegistryWhenEmpty();
}
