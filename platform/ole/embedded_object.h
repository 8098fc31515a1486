#pragma once
// Embedded and linked objects as a container sees them, shaped like the OLE
// 2 object interfaces: the object itself, its view (drawing its cached
// picture), its persistence in a storage and, for a linked object, its
// link. Every interface is reference counted and answers the others through
// queryInterface. The container's side, the client site and the advise
// sink, are tables of functions the container fills (the first member of
// each object points at its table), so that they can be implemented and
// exported by a library that knows nothing of these classes.
#include <cstdint>

#include "platform/kernel/geometry.h"
#include "platform/kernel/handle_table.h"
#include "platform/ole/moniker.h"
#include "platform/ole/status.h"
#include "platform/ole/storage.h"
#include "platform/ole/storage_types.h"

namespace plat::ole {

// Interface identifiers, with the values of OLE 2.
constexpr ClassId makeInterfaceId(uint8_t low, uint8_t high) {
  return {low, high, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
}
constexpr ClassId kIidUnknown = makeInterfaceId(0x00, 0x00);
constexpr ClassId kIidPersistStorage = makeInterfaceId(0x0A, 0x01);
constexpr ClassId kIidViewObject = makeInterfaceId(0x0D, 0x01);
constexpr ClassId kIidAdviseSink = makeInterfaceId(0x0F, 0x01);
constexpr ClassId kIidOleObject = makeInterfaceId(0x12, 0x01);
constexpr ClassId kIidOleClientSite = makeInterfaceId(0x18, 0x01);
constexpr ClassId kIidOleLink = makeInterfaceId(0x1D, 0x01);
// The class of a static picture: an object that is only its picture.
constexpr ClassId kClsidStaticDib = makeInterfaceId(0x16, 0x03);

// Results of the object interfaces.
constexpr HResult kNoInterface = hresult(0x80000004);
constexpr HResult kObjectFail = hresult(0x80000008);
constexpr HResult kObjectNotImplemented = hresult(0x80000001);
constexpr HResult kOleNotRunning = hresult(0x80040005);
constexpr HResult kOleBlank = hresult(0x80040007);  // no cached picture
// No server for the object's class is known: none is ever started here.
constexpr HResult kClassNotRegistered = hresult(0x80040154);

// Aspects, verbs, close options, link update options and status bits.
constexpr uint32_t kAspectContent = 1;
constexpr int32_t kVerbPrimary = 0;
constexpr int32_t kVerbShow = -1;
constexpr uint32_t kCloseNoSave = 1;
constexpr uint32_t kUpdateAlways = 1;
constexpr uint32_t kUpdateOnCall = 3;
constexpr uint32_t kMiscStatic = 8;
// Which moniker a client site is asked for.
constexpr uint32_t kMonikerAssignOnlyIfThere = 1;
constexpr uint32_t kMonikerWhichContainer = 1;

class Unknown {
 public:
  // kOk with a new reference in out, or kNoInterface with out null.
  virtual HResult queryInterface(const ClassId& iid, void** out) = 0;
  virtual uint32_t addRef() = 0;
  virtual uint32_t release() = 0;

 protected:
  virtual ~Unknown() = default;
};

struct ClientSite;
struct AdviseSink;

// The container's client site. Keep the table in the order of the exports
// that fill it.
struct ClientSiteTable {
  HResult (*queryInterface)(ClientSite* self, const ClassId* iid, void** out);
  uint32_t (*addRef)(ClientSite* self);
  uint32_t (*release)(ClientSite* self);
  HResult (*saveObject)(ClientSite* self);
  HResult (*getMoniker)(ClientSite* self, uint32_t assign, uint32_t which, Moniker** out);
  HResult (*getContainer)(ClientSite* self, void** out);
  HResult (*showObject)(ClientSite* self);
  HResult (*onShowWindow)(ClientSite* self, int16_t show);
  HResult (*requestNewObjectLayout)(ClientSite* self);
};
struct ClientSite {
  const ClientSiteTable* table;
};

// The container's advise sink, told of changes of the object's data and
// view. Keep the table in the order of the exports that fill it.
struct AdviseSinkTable {
  HResult (*queryInterface)(AdviseSink* self, const ClassId* iid, void** out);
  uint32_t (*addRef)(AdviseSink* self);
  uint32_t (*release)(AdviseSink* self);
  void (*onDataChange)(AdviseSink* self, const void* format, const void* medium);
  void (*onViewChange)(AdviseSink* self, uint32_t aspect, int32_t index);
  void (*onRename)(AdviseSink* self, Moniker* moniker);
  void (*onSave)(AdviseSink* self);
  void (*onClose)(AdviseSink* self);
};
struct AdviseSink {
  const AdviseSinkTable* table;
};

class OleObject : public Unknown {
 public:
  // The moniker of the container (which 1) the object is told.
  virtual HResult setMoniker(uint32_t which, Moniker* moniker) = 0;
  virtual HResult doVerb(int32_t verb, ClientSite* site, Handle32 window, const Rect* rect) = 0;
  virtual HResult close(uint32_t saveOption) = 0;
  // kOk when the cached picture is current, kFalse when not.
  virtual HResult isUpToDate() = 0;
  virtual HResult update() = 0;
  // Width and height in HIMETRIC (hundredths of a millimetre).
  virtual HResult getExtent(uint32_t aspect, Size* out) = 0;
  virtual HResult getMiscStatus(uint32_t aspect, uint32_t* out) = 0;
};

class ViewObject : public Unknown {
 public:
  // Draws the aspect into the bounds (logical units of the context).
  virtual HResult draw(uint32_t aspect, int32_t index, Handle32 dc, const Rect* bounds) = 0;
  // The sink told of view changes of the aspects; a null sink takes the
  // advise back.
  virtual HResult setAdvise(uint32_t aspects, uint32_t flags, AdviseSink* sink) = 0;
};

class PersistStorage : public Unknown {
 public:
  // kOk when the object changed since it was loaded or saved, else kFalse.
  virtual HResult isDirty() = 0;
  virtual HResult save(Storage* storage, int16_t sameAsLoad) = 0;
  // The save is over; with a storage, that one is the object's from now on.
  virtual HResult saveCompleted(Storage* storage) = 0;
};

class OleLink : public Unknown {
 public:
  virtual HResult getUpdateOptions(uint32_t* out) = 0;
  virtual HResult bindIfRunning() = 0;
};

}  // namespace plat::ole
