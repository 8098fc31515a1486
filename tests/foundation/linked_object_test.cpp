/*
 * Checks how owners notify their linked dependents, by comparing a log of events with an expected
 * text. Each case scripts a World, which makes probes by name on first use and passes linking,
 * unlinking and notifying on to the engine. The probes log what they are told and may run a
 * handler that changes the links in the middle of a notification. The registry is shared by all
 * cases and exists only while there are links, so each case starts from a reset and must end
 * without one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/object_link_registry.h"
#include "platform/kernel/memory.h"

namespace {

// Declared ahead because Probe refers to a World while the methods of World need the complete
// Probe. The two Probe methods that use World's members are therefore defined after both classes.
struct World;

// A dependent that writes "name<owner:event" into the world's log when told
// (followed by "=sent" when it got the world's data pointer, "=other" for
// any other non-null data), "~name" when destroyed, and may run a scripted
// handler.
class Probe : public LinkedObject {
 public:
  using Handler = std::function<void(World&, Probe& self, LinkedObject* owner, uint16_t event)>;

  Probe(World& world, std::string name) : world_(world), name_(std::move(name)) {}
  ~Probe() override;

  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;

  const std::string& name() const { return name_; }
  Handler onChange;

 private:
  World& world_;
  std::string name_;
};

// Owns its probes. It must outlive them, since each one writes to the log and the map while it is
// destroyed.
struct World {
  std::map<std::string, Probe*> probes;
  std::string log;
  uint16_t sent = 0;  // notifyWithData passes its address

  // Each deleted probe erases itself from the map, which ends the loop. Iterating over the map
  // instead would use an erased entry.
  ~World() {
    while (!probes.empty()) delete probes.begin()->second;
  }
  // Merely naming a probe creates it, so a script needs no setup and an unlink can be tried on a
  // pair that was never linked.
  Probe* operator[](const std::string& name) {
    auto found = probes.find(name);
    if (found != probes.end()) return found->second;
    return probes[name] = new Probe(*this, name);
  }
  void destroy(const std::string& name) { delete (*this)[name]; }
  void note(const std::string& text) { log += text + " "; }
  void noteRegistry() {
    note(ObjectLinkRegistry::exists() ? "links=" + std::to_string(ObjectLinkRegistry::linkCount()) : "none");
  }
  void link(const std::string& owner, const std::string& dependent) {
    linkObjects((*this)[owner], (*this)[dependent]);
  }
  void unlink(const std::string& owner, const std::string& dependent) {
    unlinkObjects((*this)[owner], (*this)[dependent]);
  }
  void notify(const std::string& owner, uint16_t event) { notifyDependents((*this)[owner], event, nullptr); }
  void notifyWithData(const std::string& owner, uint16_t event) { notifyDependents((*this)[owner], event, &sent); }
  void on(const std::string& name, Probe::Handler handler) { (*this)[name]->onChange = std::move(handler); }
};

Probe::~Probe() {
  world_.note("~" + name_);
  // Without this the World would delete the probe a second time.
  world_.probes.erase(name_);
}

void Probe::ownerChanged(LinkedObject* owner, uint16_t event, void* data) {
  // The cast holds because these cases link nothing but probes.
  std::string told = name_ + "<" + static_cast<Probe*>(owner)->name() + ":" + std::to_string(event);
  if (data) told += data == &world_.sent ? "=sent" : "=other";
  world_.note(told);
  // The handler runs after the entry is logged, so whatever it causes appears behind it.
  if (onChange) onChange(world_, *this, owner, event);
}

struct RegistryCase {
  const char* name;
  std::function<void(World&)> run;
  // The log entries in order, with one space between them.
  const char* expected;
};

const RegistryCase kRegistryCases[] = {
    {"linking twice keeps one record, one unlink removes it",
     [](World& w) {
       w.link("o", "a");
       w.link("o", "a");
       w.noteRegistry();
       w.unlink("o", "a");
       w.noteRegistry();
     },
     "links=1 none"},
    {"unknown pair and owner without dependents create no registry",
     [](World& w) {
       // Both calls run with no link at all and must cope without making a registry.
       w.unlink("o", "a");
       w.notify("o", 1);
       w.noteRegistry();
       w.link("x", "a");
       w.notify("o", 1);
       w.noteRegistry();
     },
     "none links=1"},
    {"the most recently linked dependent is told first",
     [](World& w) {
       w.link("o", "a");
       w.link("o", "b");
       w.link("o", "c");
       w.notify("o", 1);
     },
     "c<o:1 b<o:1 a<o:1"},
    {"a dependent of two owners is told once by each",
     [](World& w) {
       w.link("o", "a");
       w.link("p", "a");
       w.link("o", "b");
       w.notify("o", 2);
       w.notify("p", 3);
     },
     "b<o:2 a<o:2 a<p:3"},
    {"every dependent gets the data pointer as it was sent",
     [](World& w) {
       w.link("o", "a");
       w.link("o", "b");
       w.link("p", "b");
       // The log compares the address, not the value behind it. The plain notify that follows
       // sends null, hence no suffix on its entry.
       w.notifyWithData("o", kEventValueTypeChanged);
       w.notify("p", kEventValueLengthChanged);
     },
     "b<o:2=sent a<o:2=sent b<p:3"},
    {"destroying an object removes its links as owner and as dependent",
     [](World& w) {
       w.link("o", "a");
       w.link("a", "b");
       w.link("o", "c");
       // Here "a" is a dependent of "o" and the owner of "b". Two of the three links go with it
       // and only the one from "o" to "c" stays.
       w.destroy("a");
       w.noteRegistry();
       w.notify("o", 1);
     },
     "~a links=1 c<o:1"},
    {"the last unlink destroys the registry, the next link makes a new one",
     [](World& w) {
       w.link("o", "a");
       w.unlink("o", "a");
       w.noteRegistry();
       w.link("o", "b");
       w.noteRegistry();
     },
     "none links=1"},
    {"a handler of event 1 unlinks itself and destroys other dependents",
     [](World& w) {
       w.link("o", "a");
       w.link("o", "b");
       w.link("o", "c");
       w.link("o", "d");
       // The order of telling is d, c, b, a. When c's turn comes, d has been told and a has not; a
       // must then be skipped, while b is still told and keeps the one remaining link.
       w.on("c", [](World& world, Probe& self, LinkedObject* owner, uint16_t) {
         unlinkObjects(owner, &self);
         world.destroy("d");  // already told
         world.destroy("a");  // not yet told
       });
       w.notify("o", 1);
       w.noteRegistry();
     },
     "d<o:1 c<o:1 ~d ~a b<o:1 links=1"},
    {"a dependent linked during a notification is told in the same one",
     [](World& w) {
       w.link("o", "a");
       // The notification cannot work from a list fixed at its start, since "e" is linked after it
       // began and is still told.
       w.on("a", [](World& world, Probe&, LinkedObject*, uint16_t) { world.link("o", "e"); });
       w.notify("o", 1);
     },
     "a<o:1 e<o:1"},
    {"a handler that unlinks and relinks itself is told once",
     [](World& w) {
       w.link("o", "a");
       w.link("o", "b");
       // The relink makes a new link during the notification, as in the case above, yet "b" is not
       // told again. That it was told must therefore outlast its old link.
       w.on("b", [](World& world, Probe&, LinkedObject*, uint16_t) {
         world.unlink("o", "b");
         world.link("o", "b");
       });
       w.notify("o", 1);
     },
     "b<o:1 a<o:1"},
    {"an owner forwarding event 1 ripples it down a chain",
     [](World& w) {
       w.link("o", "a");
       w.link("a", "b");
       // Starts a second notification inside the running one, with "a" now as the owner.
       w.on("a", [](World&, Probe& self, LinkedObject*, uint16_t event) {
         notifyDependents(&self, event, nullptr);
       });
       w.notify("o", kEventOwnerDestroyed);
     },
     "a<o:1 b<a:1"},
    {"an owner destroyed by a handler ends its notification",
     [](World& w) {
       w.link("o", "a");
       w.link("o", "b");
       // "a" is next in line but is no longer told, because both links went with "o".
       w.on("b", [](World& world, Probe&, LinkedObject*, uint16_t) { world.destroy("o"); });
       w.notify("o", 1);
       w.noteRegistry();
     },
     "b<o:1 ~o none"},
    {"out of memory, a link is not recorded",
     [](World& w) {
       // Makes the probes first, so that only the linking is left to do once the failure is set.
       w["o"];
       w["a"];
       w["b"];
       plat::setAllocationFailure(0);
       w.link("o", "a");
       w.noteRegistry();
       w.link("o", "a");
       // The first failure struck with no registry present; this one strikes while a link exists,
       // and that link must survive it.
       plat::setAllocationFailure(0);
       w.link("o", "b");
       w.noteRegistry();
       w.notify("o", 1);
     },
     "none links=1 a<o:1"},
};

TEST(ObjectLinkRegistry, Cases) {
  for (const RegistryCase& c : kRegistryCases) {
    SCOPED_TRACE(c.name);
    // Drops whatever an earlier failed case left behind.
    ObjectLinkRegistry::reset();
    std::string log;
    {
      World world;
      c.run(world);
      plat::setAllocationFailure(-1);
      // Taken before the World goes, as its probes still add their "~name" entries while being
      // destroyed.
      log = world.log;
      world.log.clear();
    }
    // Removes the space that note() puts after each entry.
    if (!log.empty()) log.pop_back();
    EXPECT_EQ(log, c.expected);
    // Every probe is gone, and with it every link and the registry.
    EXPECT_FALSE(ObjectLinkRegistry::exists());
  }
}

}  // namespace
