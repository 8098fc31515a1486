/*
 * Answers the calls that OLE makes to the container of one embedded object. Saving, the moniker
 * and the window state are passed to the owning graphic; the other container calls get fixed
 * answers. The site does not count a reference to its owner, so setClientSiteOwner(site, nullptr)
 * has to come before the graphic goes. After that the site may live on under its own count and
 * still answer calls.
 */
#include "engine/report/graphics/client_site.h"

#include <new>

#include "engine/foundation/object_link_registry.h"
#include "engine/report/graphics/counted_object.h"
#include "engine/report/graphics/graphic.h"
#include "engine/report/graphics/ole_object_graphic.h"

using namespace plat::ole;

namespace {

// Keep in the order of plat::ole::ClientSiteTable.
const ClientSiteTable kClientSiteTable = {
    &CLIENTSITE_QueryInterface, &CLIENTSITE_AddRef,      &CLIENTSITE_Release,
    &CLIENTSITE_SaveObject,     &CLIENTSITE_GetMoniker,  &CLIENTSITE_GetContainer,
    &CLIENTSITE_ShowObject,     &CLIENTSITE_OnShowWindow, &CLIENTSITE_RequestNewObjectLayout,
};

// Relies on the table member being the first field of CLIENTSITE.
CLIENTSITE* siteOf(ClientSite* self) { return reinterpret_cast<CLIENTSITE*>(self); }

}  // namespace

CLIENTSITE* makeClientSite() {
  auto* site = new (std::nothrow) CLIENTSITE{{&kClientSiteTable}, nullptr, 1, nullptr};
  return site;
}

void setClientSiteOwner(CLIENTSITE* site, OleObjectGraphic* owner) {
  if (!site) return;
  // A second owner is ignored without notice while the first is still set.
  if (!owner || !site->owner) site->owner = owner;
}

HResult CLIENTSITE_QueryInterface(ClientSite* self, const ClassId* iid, void** out) {
  return countedobject::queryInterface(siteOf(self), self, *iid, kIidOleClientSite, out,
                                       [self] { CLIENTSITE_AddRef(self); });
}

uint32_t CLIENTSITE_AddRef(ClientSite* self) { return countedobject::addRef(siteOf(self)); }

uint32_t CLIENTSITE_Release(ClientSite* self) {
  bool last = false;
  // The count is taken into a local because the site may be deleted before the return.
  uint32_t count = countedobject::release(siteOf(self), last);
  if (last) delete siteOf(self);
  return count;
}

HResult CLIENTSITE_SaveObject(ClientSite* self) {
  CLIENTSITE* site = siteOf(self);
  // A site without an owner reports failure, as does a graphic that could not save.
  return site->owner && site->owner->saveObject() ? kOk : kObjectFail;
}

HResult CLIENTSITE_GetMoniker(ClientSite* self, uint32_t assign, uint32_t which, Moniker** out) {
  CLIENTSITE* site = siteOf(self);
  *out = nullptr;
  // Only the container's moniker is given out, and only when the caller does not ask for one to be
  // created; *out is already null for the refusals.
  if (assign != kMonikerAssignOnlyIfThere || which != kMonikerWhichContainer) return kObjectFail;
  if (!site->owner || !site->owner->moniker()) return kObjectFail;
  *out = site->owner->moniker();
  (*out)->addRef();
  return kOk;
}

HResult CLIENTSITE_GetContainer(ClientSite*, void** out) {
  *out = nullptr;
  return kObjectNotImplemented;
}

HResult CLIENTSITE_ShowObject(ClientSite*) { return kOk; }

HResult CLIENTSITE_OnShowWindow(ClientSite* self, int16_t show) {
  CLIENTSITE* site = siteOf(self);
  if (!site->owner) return kOk;
  // The state is set before the notice goes out, so a dependent that redraws at once sees the new
  // one.
  site->owner->setShown(show);
  notifyDependents(site->owner, kEventGraphicRedraw, nullptr);
  return kOk;
}

HResult CLIENTSITE_RequestNewObjectLayout(ClientSite*) { return kOk; }
