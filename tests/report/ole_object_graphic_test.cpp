// OLE objects in a report: read from their records and their storage in the
// report's compound file, saved into another file byte for byte, drawn from
// their cached picture, and the client site and advise sink through which
// the OLE libraries talk to the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/compound_file.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/ole_binding.h"
#include "engine/foundation/ole_task_state.h"
#include "engine/report/graphics/graphic_reader.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster_ops.h"
#include "platform/user/message_box.h"
#include "tests/report/picture_fixture.h"
#include "tests/support/object_storage.h"
#include "tests/support/ole_stand_in.h"

namespace {

using namespace plat::ole;
using picturetest::Bytes;

constexpr Mode kChild = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr Mode kRead = kStgmRead | kStgmShareExclusive;

std::vector<std::string> gLoads;

plat::ModuleHandle recordingLoad(const char* fileName) {
  gLoads.emplace_back(fileName);
  return loadOleLibraryDefault(fileName);
}

// Hears the events a graphic sends.
class Listener : public LinkedObject {
 public:
  void ownerChanged(LinkedObject*, uint16_t event, void*) override { events.push_back(event); }
  std::vector<uint16_t> events;
};

// An outer object the site and sink hand their calls to.
class Outer : public Unknown {
 public:
  HResult queryInterface(const ClassId&, void** out) override {
    *out = this;
    ++queries;
    return kOk;
  }
  uint32_t addRef() override { return 100; }
  uint32_t release() override { return 200; }
  int queries = 0;
};

// An object whose data changed since it was saved, as a running server's
// would be.
class DirtyObject : public OleObject, public PersistStorage {
 public:
  HResult queryInterface(const ClassId& iid, void** out) override {
    *out = iid == kIidPersistStorage ? static_cast<PersistStorage*>(this) : nullptr;
    if (!*out) return kNoInterface;
    addRef();
    return kOk;
  }
  uint32_t addRef() override { return ++count; }
  uint32_t release() override { return --count; }
  HResult setMoniker(uint32_t, Moniker*) override { return kOk; }
  HResult doVerb(int32_t, ClientSite*, plat::Handle32, const plat::Rect*) override { return kOk; }
  HResult close(uint32_t) override { return kOk; }
  HResult isUpToDate() override { return kOk; }
  HResult update() override { return kOk; }
  HResult getExtent(uint32_t, plat::Size*) override { return kOleBlank; }
  HResult getMiscStatus(uint32_t, uint32_t*) override { return kOk; }
  HResult isDirty() override { return kOk; }
  HResult save(Storage*, int16_t) override { return kOk; }
  HResult saveCompleted(Storage*) override { return kOk; }
  uint32_t count = 1;
};

// The records of an OLE object: 0x1020 name, 0x102b state and aspect.
fieldtest::Records objectRecords(const std::string& name, int state, uint32_t aspect) {
  return fieldtest::Records().text(0x1020, name).words(0x102b, {state, static_cast<int>(aspect & 0xFFFF),
                                                                 static_cast<int>(aspect >> 16)});
}

class OleObjectGraphicTest : public picturetest::PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    gLoads.clear();
    resetTaskOleStates();
    setOleLibraryLoader(&recordingLoad, &plat::freeLibrary);
    plat::resetMessageBoxes();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  }
  void TearDown() override {
    if (report_) releaseStorage(report_);
    resetOleBindings();
    setOleLibraryLoader(nullptr, nullptr);
    resetTaskOleStates();
    plat::resetMessageBoxes();
    PictureTest::TearDown();
  }

  // A report file holding the object's storage "Object 1", made from the
  // layout, opened for reading as the report reader opens it.
  void makeReport(const ovqtest::ObjectSpec& spec, const std::vector<std::string>& libraries = {}) {
    // Libraries are copied once: a copy over a loaded library would change
    // the code under it.
    if (!installed_) {
      ASSERT_TRUE(ovqtest::installOleLibraries(libraries.empty() ? ovqtest::oleLibraryNames() : libraries));
      installed_ = true;
    }
    std::string path = root() + "/objects" + std::to_string(++reports_) + ".rpt";
    Storage* file = nullptr;
    ASSERT_EQ(stgCreateDocfileThroughEngine(path, file), kFileOk);
    Storage* object = nullptr;
    ASSERT_EQ(file->createStorage("Object 1", kChild, &object), kOk);
    ASSERT_TRUE(ovqtest::writeObjectStorage(object, spec));
    original_ = ovqtest::dumpStorage(object);
    object->release();
    ASSERT_EQ(commitStorage(file), kFileOk);
    releaseStorage(file);
    ASSERT_EQ(openStorageFile(path.c_str(), report_), kFileOk);
  }
  static FileErrorCode stgCreateDocfileThroughEngine(const std::string& path, Storage*& out) {
    return createStorageFile(path.c_str(), out);
  }

  std::unique_ptr<OleObjectGraphic> load(int state = 0, uint32_t aspect = kAspectContent) {
    Graphic* g = readGraphic(readStream(objectRecords("Object 1", state, aspect).bytes), report_);
    EXPECT_TRUE(!g || g->isA() == OleObjectGraphic::kClassId);
    return std::unique_ptr<OleObjectGraphic>(static_cast<OleObjectGraphic*>(g));
  }

  Storage* report_ = nullptr;
  std::string original_;
  bool installed_ = false;
  int reports_ = 0;
};

TEST_F(OleObjectGraphicTest, StorageGoesIntoANewReportFileByteForByte) {
  makeReport({});
  std::unique_ptr<OleObjectGraphic> graphic = load();
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->state(), OleObjectState::Embedded);
  EXPECT_EQ(graphic->getKind(), GraphicKind::OleObject);
  int16_t width = 0, height = 0;
  graphic->getNaturalSize(width, height);
  EXPECT_EQ(width, 1440);  // 2540 HIMETRIC
  EXPECT_EQ(height, 720);

  // The records written back name the object and its state, found out.
  ASSERT_EQ(graphic->writeTo(writeStream()), 1);
  EXPECT_EQ(writtenBytes(), objectRecords("Object 1", 2, kAspectContent).bytes);

  std::string copy = root() + "/saved.rpt";
  Storage* saved = nullptr;
  ASSERT_EQ(createStorageFile(copy.c_str(), saved), kFileOk);
  EXPECT_EQ(graphic->saveToStorage(saved), 1);
  EXPECT_EQ(graphic->switchToStorage(saved), 1);
  ASSERT_EQ(commitStorage(saved), kFileOk);
  releaseStorage(saved);
  EXPECT_EQ(graphic->saveToOwnStorage(), 1);
  graphic.reset();

  ASSERT_EQ(openStorageFile(copy.c_str(), saved), kFileOk);
  Storage* object = nullptr;
  ASSERT_EQ(saved->openStorage("Object 1", kRead, &object), kOk);
  EXPECT_EQ(ovqtest::dumpStorage(object), original_);
  object->release();
  releaseStorage(saved);

  // Only the OLE libraries were loaded: no server, no code of the object's.
  for (const std::string& name : gLoads) {
    EXPECT_TRUE(name == "Ole2.dll" || name == "Storage.dll" || name == "ZEVaz2EZ.dll" || name == "CompObj.dll")
        << name;
  }
}

TEST_F(OleObjectGraphicTest, DrawsItsCachedPictureIntoTheBoxClipped) {
  makeReport({});
  std::unique_ptr<OleObjectGraphic> graphic = load();
  ASSERT_TRUE(graphic);
  plat::HBITMAP surface = plat::createBitmap(60, 60, 1, 24, nullptr);
  plat::HDC dc = plat::createSurfaceDC(surface);
  plat::patBlt(dc, 0, 0, 60, 60, plat::kWhiteness);
  // The 2 x 2 picture into a 40 pixel box, widened by 20 pixels on the
  // right by a negative crop: the right column falls outside the clip.
  plat::Rect box{10, 10, 50, 50};
  EXPECT_EQ(graphic->draw(dc, 0, box, CropRecord{0, 0, 40, 0}), 1);
  EXPECT_EQ(plat::getPixel(dc, 20, 20), plat::rgb(255, 0, 0));  // top left: red
  EXPECT_EQ(plat::getPixel(dc, 20, 40), plat::rgb(0, 0, 255));  // bottom left: blue
  EXPECT_EQ(plat::getPixel(dc, 49, 20), plat::rgb(255, 0, 0));  // still the left column
  EXPECT_EQ(plat::getPixel(dc, 55, 20), plat::rgb(255, 255, 255));  // outside the box
  plat::deleteDC(dc);
  plat::deleteObject(surface);
}

TEST_F(OleObjectGraphicTest, ClientSiteAnswersAsTheOleLibrariesExpect) {
  makeReport({});
  std::unique_ptr<OleObjectGraphic> graphic = load();
  ASSERT_TRUE(graphic);
  Listener listener;
  linkObjects(graphic.get(), &listener);
  ClientSite* site = asClientSite(graphic->clientSite());
  ASSERT_TRUE(site);
  const ClientSiteTable& t = *site->table;
  EXPECT_EQ(t.queryInterface, &CLIENTSITE_QueryInterface);
  EXPECT_EQ(t.requestNewObjectLayout, &CLIENTSITE_RequestNewObjectLayout);

  void* out = nullptr;
  uint32_t count = graphic->clientSite()->count;
  EXPECT_EQ(t.queryInterface(site, &kIidOleClientSite, &out), kOk);
  EXPECT_EQ(out, site);
  EXPECT_EQ(t.queryInterface(site, &kIidUnknown, &out), kOk);
  EXPECT_EQ(t.release(site), count + 1);
  EXPECT_EQ(t.release(site), count);
  EXPECT_EQ(t.queryInterface(site, &kIidAdviseSink, &out), hresult(0x80000004));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(t.addRef(site), count + 1);
  EXPECT_EQ(t.release(site), count);

  out = &out;
  EXPECT_EQ(t.getContainer(site, &out), hresult(0x80000001));
  EXPECT_EQ(out, nullptr);
  Moniker* moniker = reinterpret_cast<Moniker*>(&out);
  EXPECT_EQ(t.getMoniker(site, 1, 1, &moniker), hresult(0x80000008));  // no moniker yet
  EXPECT_EQ(moniker, nullptr);
  Moniker* file = nullptr;
  ASSERT_EQ(CreateFileMoniker("objects.rpt", &file), kOk);
  graphic->setMoniker(file);
  EXPECT_EQ(t.getMoniker(site, 1, 1, &moniker), kOk);
  EXPECT_EQ(moniker, file);
  EXPECT_EQ(moniker->release(), 3u);  // the test's, the graphic's and the object's
  EXPECT_EQ(t.getMoniker(site, 2, 1, &moniker), hresult(0x80000008));
  EXPECT_EQ(t.getMoniker(site, 1, 2, &moniker), hresult(0x80000008));
  file->release();

  EXPECT_EQ(t.showObject(site), kOk);
  EXPECT_EQ(t.requestNewObjectLayout(site), kOk);
  EXPECT_EQ(t.onShowWindow(site, 1), kOk);
  EXPECT_EQ(graphic->shown(), 1);
  EXPECT_EQ(t.saveObject(site), kOk);
  EXPECT_EQ(t.onShowWindow(site, 0), kOk);
  EXPECT_EQ(graphic->shown(), 0);
  EXPECT_EQ(listener.events, (std::vector<uint16_t>{7, 6, 7}));

  // A site without an owner cannot save; an outer object takes every call.
  CLIENTSITE* lone = makeClientSite();
  EXPECT_EQ(CLIENTSITE_SaveObject(asClientSite(lone)), hresult(0x80000008));
  EXPECT_EQ(CLIENTSITE_OnShowWindow(asClientSite(lone), 1), kOk);
  Outer outer;
  lone->outer = &outer;
  EXPECT_EQ(CLIENTSITE_QueryInterface(asClientSite(lone), &kIidOleClientSite, &out), kOk);
  EXPECT_EQ(out, &outer);
  EXPECT_EQ(CLIENTSITE_AddRef(asClientSite(lone)), 100u);
  EXPECT_EQ(CLIENTSITE_Release(asClientSite(lone)), 200u);
  lone->outer = nullptr;
  EXPECT_EQ(CLIENTSITE_Release(asClientSite(lone)), 0u);  // deleted
}

TEST_F(OleObjectGraphicTest, AdviseSinkTellsTheHolderOfViewChangesOfItsAspect) {
  makeReport({});
  std::unique_ptr<OleObjectGraphic> graphic = load();
  ASSERT_TRUE(graphic);
  Listener listener;
  linkObjects(graphic.get(), &listener);
  AdviseSink* sink = asAdviseSink(graphic->adviseSink());
  ASSERT_TRUE(sink);
  EXPECT_EQ(graphic->adviseSink()->object, graphic->object());
  const AdviseSinkTable& t = *sink->table;
  void* out = nullptr;
  EXPECT_EQ(t.queryInterface(sink, &kIidAdviseSink, &out), kOk);
  EXPECT_EQ(out, sink);
  t.release(sink);
  EXPECT_EQ(t.queryInterface(sink, &kIidOleClientSite, &out), hresult(0x80000004));
  EXPECT_EQ(out, nullptr);

  // The object is clean: a view change of its aspect means a redraw only.
  t.onViewChange(sink, kAspectContent, -1);
  EXPECT_EQ(listener.events, (std::vector<uint16_t>{7}));
  t.onViewChange(sink, 4, -1);  // an aspect the graphic does not show
  t.onDataChange(sink, nullptr, nullptr);
  t.onRename(sink, nullptr);
  t.onSave(sink);
  t.onClose(sink);
  EXPECT_EQ(listener.events, (std::vector<uint16_t>{7}));

  // A changed object's view change also tells that its data changed, first.
  DirtyObject dirty;
  ADVISESINK* other = makeAdviseSink(&dirty);
  EXPECT_EQ(dirty.count, 2u);
  setAdviseSinkOwner(other, graphic.get());
  listener.events.clear();
  ADVISESINK_OnViewChange(asAdviseSink(other), kAspectContent, -1);
  EXPECT_EQ(listener.events, (std::vector<uint16_t>{6, 7}));
  EXPECT_EQ(ADVISESINK_Release(asAdviseSink(other)), 0u);
  EXPECT_EQ(dirty.count, 1u);  // the sink let its object go

  // After close the sink is gone and the object let go.
  graphic->close();
  EXPECT_EQ(graphic->adviseSink(), nullptr);
  EXPECT_EQ(graphic->object(), nullptr);
  EXPECT_EQ(graphic->draw(0, 0, {0, 0, 1, 1}, CropRecord{}), 0);
}

TEST_F(OleObjectGraphicTest, StateIsFoundOutAndStaticObjectsGetNoSink) {
  struct Case {
    const char* name;
    bool linked;
    ClassId clsid;
    OleObjectState state;
  } cases[] = {
      {"embedded", false, ovqtest::ObjectSpec{}.clsid, OleObjectState::Embedded},
      {"linked", true, ovqtest::ObjectSpec{}.clsid, OleObjectState::Linked},
      {"static", false, kClsidStaticDib, OleObjectState::Static},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ovqtest::ObjectSpec spec;
    spec.linked = c.linked;
    spec.clsid = c.clsid;
    if (report_) releaseStorage(report_);
    report_ = nullptr;
    makeReport(spec);
    std::unique_ptr<OleObjectGraphic> graphic = load();
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->state(), c.state);
    EXPECT_EQ(graphic->adviseSink() != nullptr, c.state != OleObjectState::Static);
    EXPECT_EQ(graphic->isAutomaticLink(1), c.linked ? 1 : 0);
    // The cached picture is taken as current: no server or link source is
    // asked to update it.
    EXPECT_EQ(graphic->updateObject(), 1);
    EXPECT_EQ(graphic->doPrimaryVerb(0), 0);  // no server is started
  }
  // A stored state is kept as it is.
  std::unique_ptr<OleObjectGraphic> graphic = load(3);
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->state(), OleObjectState::Linked);
}

TEST_F(OleObjectGraphicTest, AdviseThatCannotBeSetUpGivesNoGraphicAndTheInternalError) {
  makeReport({}, {"CompObj.dll", "Storage.dll", "Ole2.dll"});  // no user-interface library
  EXPECT_FALSE(load());
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "OleStdSetupAdvises failed");
}

TEST_F(OleObjectGraphicTest, DamagedRecordsOrMissingStorageGiveNoGraphic) {
  makeReport({});
  struct Case {
    const char* name;
    fieldtest::Records records;
    bool withStorage;
  } cases[] = {
      {"no such storage", objectRecords("Object 9", 0, 1), true},
      {"no report storage", objectRecords("Object 1", 0, 1), false},
      {"short object record", fieldtest::Records().text(0x1020, "Object 1").words(0x102b, {0, 1}), true},
      {"no object record", fieldtest::Records().text(0x1020, "Object 1"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readGraphic(readStream(c.records.bytes), c.withStorage ? report_ : nullptr), nullptr);
  }
}

}  // namespace
