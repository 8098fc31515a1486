#pragma once
// An embedded or linked OLE object placed in a report. Its data live in a
// storage of its own inside the report's compound file, named as the
// object; the graphic holds the object, that storage, the object's client
// site and advise sink (each with a reference) and draws the object's view.
//
// Its records (read and written in ole_object_graphic.cpp, kept in step):
//   0x1020: the object's name (its storage's name), zero-terminated
//   0x102b, 6 bytes: object state (16-bit), draw aspect (32-bit)
#include <cstdint>

#include "engine/report/graphics/advise_sink.h"
#include "engine/report/graphics/client_site.h"
#include "engine/report/graphics/graphic.h"
#include "platform/kernel/handle_table.h"
#include "platform/ole/embedded_object.h"
#include "platform/ole/storage.h"

class RecordStream;

constexpr uint16_t kOleObjectNameRecord = 0x1020;
constexpr uint16_t kOleObjectRecord = 0x102b;

// The object's state: 0 is "find out" when a graphic is made.
enum class OleObjectState : int16_t { Unknown = 0, New = 1, Embedded = 2, Linked = 3, Static = 4 };

class OleObjectGraphic : public Graphic {
 public:
  static constexpr plat::ClassId kClassId = 7164;

  ~OleObjectGraphic() override;
  OleObjectGraphic(const OleObjectGraphic&) = delete;
  OleObjectGraphic& operator=(const OleObjectGraphic&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  GraphicKind getKind() const override { return GraphicKind::OleObject; }
  char* getName(int16_t shortForm) override;
  // The object's extent, as twips, once it answers a size within 1..32767.
  void getNaturalSize(int16_t& width, int16_t& height) override;
  int16_t draw(plat::HDC dc, int16_t sample, const plat::Rect& box, const CropRecord& crop) override;
  int16_t writeBody(RecordStream* stream) override;

  // Reads the records above and loads the object from its storage in the
  // report's storage; null when the records are damaged or the object
  // cannot be loaded.
  static OleObjectGraphic* readFrom(RecordStream* stream, plat::ole::Storage* reportStorage);

  // Each answers 1 on success, 0 when an OLE call fails.
  int16_t setMoniker(plat::ole::Moniker* moniker);
  int16_t isAutomaticLink(int16_t checkOptions);
  int16_t updateObject();
  int16_t showIfNew(plat::Handle32 window);
  int16_t doPrimaryVerb(plat::Handle32 window);
  int16_t saveObject();
  int16_t saveToOwnStorage();
  int16_t saveToStorage(plat::ole::Storage* storage);
  int16_t switchToStorage(plat::ole::Storage* storage);
  // Tells the object its save is over, with no new storage to switch to.
  int16_t completeSave();
  int16_t destroyInStorage(plat::ole::Storage* storage);
  // Lets the object go: the advise is taken back and the object closed
  // without saving. The destructor closes too.
  void close();

  plat::ole::Moniker* moniker() const { return moniker_; }
  uint32_t aspect() const { return aspect_; }
  OleObjectState state() const { return state_; }
  int16_t viewCurrent() const { return viewCurrent_; }
  int16_t shown() const { return shown_; }
  void setShown(int16_t shown) { shown_ = shown; }
  const char* name() const { return name_; }
  plat::ole::OleObject* object() const { return object_; }
  plat::ole::Storage* storage() const { return storage_; }
  CLIENTSITE* clientSite() const { return site_; }
  ADVISESINK* adviseSink() const { return sink_; }

 private:
  friend OleObjectGraphic* makeOleObjectGraphic(CLIENTSITE*, plat::ole::OleObject*, plat::ole::Storage*, const char*,
                                                plat::ole::Moniker*, OleObjectState, uint32_t);
  OleObjectGraphic() = default;
  // The interface of the object, with a reference, or null.
  template <typename T>
  T* objectAs(const plat::ole::ClassId& iid) const;
  int16_t save(plat::ole::Storage* storage, int16_t sameAsLoad);

  CLIENTSITE* site_ = nullptr;
  ADVISESINK* sink_ = nullptr;
  plat::ole::OleObject* object_ = nullptr;
  plat::ole::Storage* storage_ = nullptr;
  plat::ole::Moniker* moniker_ = nullptr;
  uint32_t aspect_ = plat::ole::kAspectContent;
  OleObjectState state_ = OleObjectState::New;
  int16_t viewCurrent_ = 1;
  char* name_ = nullptr;
  int16_t shown_ = 0;
};

// A graphic for the object, made by the reader and by the host's insertion
// of objects. A state of Unknown is found out from the object. Unless the
// object is static, an advise sink is set up; when that fails the internal
// error "OleStdSetupAdvises failed" is shown and no graphic is made. The
// graphic takes references of its own to what it is given.
OleObjectGraphic* makeOleObjectGraphic(CLIENTSITE* site, plat::ole::OleObject* object, plat::ole::Storage* storage,
                                       const char* name, plat::ole::Moniker* moniker, OleObjectState state,
                                       uint32_t aspect);
