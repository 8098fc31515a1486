#pragma once
// The client site of an embedded object: how the OLE libraries reach the
// engine about one object (save it, name its container, its window shown
// or hidden). Its functions are exported from the engine library by name
// (CLIENTSITE_...), so that the libraries can call them; the site's table
// points at them in the order of plat::ole::ClientSiteTable.
#include <cstdint>

#include "platform/ole/embedded_object.h"

class OleObjectGraphic;

struct CLIENTSITE {
  plat::ole::ClientSite site;  // the table; first, so the site is this object
  plat::ole::Unknown* outer;   // none
  uint32_t count;
  OleObjectGraphic* owner;
};

// A new site with a count of 1 and no owner; null when there is no memory.
CLIENTSITE* makeClientSite();
// The site takes an owner only once; null takes the owner away.
void setClientSiteOwner(CLIENTSITE* site, OleObjectGraphic* owner);
inline plat::ole::ClientSite* asClientSite(CLIENTSITE* site) { return site ? &site->site : nullptr; }

#define OVQ_EXPORT extern "C" __attribute__((visibility("default")))

// Keep in the order of plat::ole::ClientSiteTable and of the export list
// (engine/ovqlpe.map).
OVQ_EXPORT plat::ole::HResult CLIENTSITE_QueryInterface(plat::ole::ClientSite* self, const plat::ole::ClassId* iid,
                                                        void** out);
OVQ_EXPORT uint32_t CLIENTSITE_AddRef(plat::ole::ClientSite* self);
OVQ_EXPORT uint32_t CLIENTSITE_Release(plat::ole::ClientSite* self);
OVQ_EXPORT plat::ole::HResult CLIENTSITE_SaveObject(plat::ole::ClientSite* self);
OVQ_EXPORT plat::ole::HResult CLIENTSITE_GetMoniker(plat::ole::ClientSite* self, uint32_t assign, uint32_t which,
                                                    plat::ole::Moniker** out);
OVQ_EXPORT plat::ole::HResult CLIENTSITE_GetContainer(plat::ole::ClientSite* self, void** out);
OVQ_EXPORT plat::ole::HResult CLIENTSITE_ShowObject(plat::ole::ClientSite* self);
OVQ_EXPORT plat::ole::HResult CLIENTSITE_OnShowWindow(plat::ole::ClientSite* self, int16_t show);
OVQ_EXPORT plat::ole::HResult CLIENTSITE_RequestNewObjectLayout(plat::ole::ClientSite* self);
