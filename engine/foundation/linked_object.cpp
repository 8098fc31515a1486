/*
 * Destruction withdraws the object from the link registry; the default hook ignores events.
 */
#include "engine/foundation/linked_object.h"

#include "engine/foundation/object_link_registry.h"

LinkedObject::~LinkedObject() { ObjectLinkRegistry::removeAllOf(this); }

void LinkedObject::ownerChanged(LinkedObject* /*owner*/, uint16_t /*event*/, void* /*data*/) {}
