#pragma once
// The engine-wide registry of (owner, dependent) links between LinkedObjects.
// It exists exactly while it holds a link: the first link creates it and the
// removal of the last one destroys it. Objects are compared by address only.
#include <cstdint>

class LinkedObject;

// Records the pair unless it is already recorded. When memory for the
// registry or the record cannot be had, nothing is recorded.
void linkObjects(LinkedObject* owner, LinkedObject* dependent);
// Removes every record of exactly this pair; an unknown pair is ignored.
void unlinkObjects(LinkedObject* owner, LinkedObject* dependent);
// Calls ownerChanged(owner, event, data) once on every dependent of owner,
// the most recently linked first. Each step rescans the registry as it then
// stands, so handlers may link, unlink, notify and destroy objects; a
// dependent linked to owner during the notification is told in it too.
void notifyDependents(LinkedObject* owner, uint16_t event, void* data);

class ObjectLinkRegistry {
 public:
  // Removes every record in which the object is owner or dependent. Called
  // by the LinkedObject destructor.
  static void removeAllOf(LinkedObject* object);

  // Whether the registry exists (it does while it holds a link).
  static bool exists();
  // Number of records.
  static int linkCount();
  static bool isLinked(LinkedObject* owner, LinkedObject* dependent);
  // Drops every record and the registry, leaving the objects alone (tests).
  static void reset();
};
