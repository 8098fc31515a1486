// Embedded and linked objects loaded from their storages without a server:
// written back byte for byte, drawn from their cached picture, never bound.
#include "platform/ole/stored_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ole/storage_file.h"
#include "tests/support/object_storage.h"
#include "tests/support/temp_platform.h"

namespace {

using namespace plat::ole;

// Direct mode, so what is written reaches the file without a transaction.
constexpr Mode kCreate = kStgmReadWrite | kStgmShareExclusive | kStgmCreate;
constexpr Mode kChild = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr Mode kRead = kStgmRead | kStgmShareExclusive;

// Takes a copy of the picture bytes, so they can be compared after the draw call has returned.
struct DrawCall {
  plat::Handle32 dc;
  plat::Rect bounds;
  std::string dib;
};
// Global because the draw callback is a plain function without a context argument; SetUp empties
// it for each test.
std::vector<DrawCall> gDraws;

int32_t recordDraw(plat::Handle32 dc, const plat::Rect& bounds, const uint8_t* dib, size_t size) {
  gDraws.push_back({dc, bounds, std::string(reinterpret_cast<const char*>(dib), size)});
  return 2;
}

// Asks the object for an interface and gives null when it has none. A non-null result carries its
// own reference, which the caller must release besides the object's. T has to be the type that
// belongs to iid, as the cast from void* cannot check it.
template <typename T>
T* as(Unknown* object, const ClassId& iid) {
  void* out = nullptr;
  return succeeded(object->queryInterface(iid, &out)) ? static_cast<T*>(out) : nullptr;
}

class StoredObjectTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    gDraws.clear();
    ASSERT_EQ(stgCreateDocfile((root() + "/report.rpt").c_str(), kCreate, &file_), kOk);
  }
  void TearDown() override {
    // A failed SetUp leaves file_ null. The file is let go before the base class tears down.
    if (file_) file_->release();
    TempPlatform::TearDown();
  }

  // The object's storage "Object 1" in the file, made from the layout, and
  // the object loaded from it.
  OleObject* load(const ovqtest::ObjectSpec& spec) {
    // The storage reference is dropped once the object is loaded, and the object must go on
    // working without it. The returned object belongs to the caller and is null when loading
    // failed.
    Storage* storage = nullptr;
    // A test may call load twice on the same file: kStgmCreate in kChild lets the second call
    // start over with a new "Object 1".
    EXPECT_EQ(file_->createStorage("Object 1", kChild, &storage), kOk);
    EXPECT_TRUE(ovqtest::writeObjectStorage(storage, spec));
    // Taken before loading, so it shows the storage as laid out, whatever the object does to it
    // later.
    original_ = ovqtest::dumpStorage(storage);
    OleObject* object = nullptr;
    EXPECT_EQ(loadStoredObject(storage, nullptr, &recordDraw, &object), kOk);
    storage->release();
    return object;
  }

  Storage* file_ = nullptr;
  std::string original_;
};

TEST_F(StoredObjectTest, SavedIntoANewFileEveryElementIsTheSame) {
  OleObject* object = load({});
  ASSERT_TRUE(object);
  auto* persist = as<PersistStorage>(object, kIidPersistStorage);
  ASSERT_TRUE(persist);
  // Loading alone must not mark the object as changed.
  EXPECT_EQ(persist->isDirty(), kFalse);

  std::string copy = root() + "/copy.rpt";
  Storage* other = nullptr;
  ASSERT_EQ(stgCreateDocfile(copy.c_str(), kCreate, &other), kOk);
  Storage* target = nullptr;
  ASSERT_EQ(other->createStorage("Object 1", kChild, &target), kOk);
  // The second argument says whether the target is the storage the object was loaded from; 0 means
  // another one, so all elements have to be written.
  EXPECT_EQ(persist->save(target, 0), kOk);
  // Ends the save begun above and names the new storage, before the test gives up its own
  // reference to it.
  EXPECT_EQ(persist->saveCompleted(target), kOk);
  target->release();
  ASSERT_EQ(other->commit(kStgcDefault), kOk);
  other->release();

  // Reopened from disk, so the comparison is with what was really stored and not with data in
  // memory.
  ASSERT_EQ(stgOpenStorage(copy.c_str(), kRead, &other), kOk);
  ASSERT_EQ(other->openStorage("Object 1", kRead, &target), kOk);
  EXPECT_EQ(ovqtest::dumpStorage(target), original_);
  // Saving into the storage it came from has nothing to write: it works on
  // a storage opened for reading.
  EXPECT_EQ(persist->save(target, 1), kOk);
  target->release();
  other->release();
  persist->release();
  object->release();
}

TEST_F(StoredObjectTest, CachedPictureGivesExtentAndDrawing) {
  OleObject* object = load({});
  ASSERT_TRUE(object);
  plat::Size extent;
  ASSERT_EQ(object->getExtent(kAspectContent, &extent), kOk);
  EXPECT_EQ(extent, (plat::Size{2540, 1270}));
  EXPECT_EQ(object->getExtent(4, &extent), kOleBlank);  // no icon cached
  // Starts at a value the call should not give, so the 0 below proves that it was written.
  uint32_t status = 99;
  EXPECT_EQ(object->getMiscStatus(kAspectContent, &status), kOk);
  EXPECT_EQ(status, 0u);

  auto* view = as<ViewObject>(object, kIidViewObject);
  ASSERT_TRUE(view);
  plat::Rect bounds{10, 20, 110, 70};
  EXPECT_EQ(view->draw(kAspectContent, -1, 77, &bounds), kOk);
  // Stops the test when nothing was drawn, since the lines below index the first entry.
  ASSERT_EQ(gDraws.size(), 1u);
  EXPECT_EQ(gDraws[0].dc, 77u);
  EXPECT_EQ(gDraws[0].bounds, bounds);
  // The callback receives the cached picture unchanged, along with the caller's device context and
  // bounds.
  EXPECT_EQ(gDraws[0].dib, ovqtest::smallDib());
  view->release();
  object->release();

  ovqtest::ObjectSpec blank;
  // Without a cached picture both drawing and extent answer kOleBlank, even though a draw callback
  // is present. A missing callback gives kObjectFail instead, as the next test shows.
  blank.cachedPicture = false;
  object = load(blank);
  view = as<ViewObject>(object, kIidViewObject);
  EXPECT_EQ(view->draw(kAspectContent, -1, 77, &bounds), kOleBlank);
  EXPECT_EQ(object->getExtent(kAspectContent, &extent), kOleBlank);
  view->release();
  object->release();
}

// Runs the same checks on an embedded object, a link and a static picture; the rows differ in
// whether the link interface exists and in the status bits.
TEST_F(StoredObjectTest, NoServerIsStartedAndALinkIsNeverBound) {
  struct Case {
    const char* name;
    bool linked;
    ClassId clsid;
    uint32_t miscStatus;
  } cases[] = {
      {"embedded", false, ovqtest::ObjectSpec{}.clsid, 0},
      {"linked", true, ovqtest::ObjectSpec{}.clsid, 0},
      {"static picture", false, kClsidStaticDib, kMiscStatic},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ovqtest::ObjectSpec spec;
    spec.linked = c.linked;
    spec.clsid = c.clsid;
    Storage* storage = nullptr;
    // All cases share one file, so the counter gives each its own storage: "Object 1" to "Object
    // 3".
    ASSERT_EQ(file_->createStorage(("Object " + std::to_string(++n)).c_str(), kChild, &storage), kOk);
    ASSERT_TRUE(ovqtest::writeObjectStorage(storage, spec));
    OleObject* object = nullptr;
    // The third argument is the draw callback, left out here; the drawing check further down
    // depends on that.
    ASSERT_EQ(loadStoredObject(storage, nullptr, nullptr, &object), kOk);
    storage->release();

    uint32_t status = 0;
    object->getMiscStatus(kAspectContent, &status);
    EXPECT_EQ(status, c.miscStatus);
    // Activation needs a server, so it fails with kClassNotRegistered for a static picture as
    // well.
    EXPECT_EQ(object->doVerb(kVerbPrimary, nullptr, 0, nullptr), kClassNotRegistered);
    EXPECT_EQ(object->isUpToDate(), kOk);
    // Any status but kOk will do here, whereas isUpToDate still reports kOk: the cached state
    // counts as current though it cannot be renewed.
    EXPECT_NE(object->update(), kOk);
    EXPECT_EQ(object->close(kCloseNoSave), kOk);
    auto* link = as<OleLink>(object, kIidOleLink);
    // The link interface must be there for a linked object and absent for the others, so the block
    // below runs for one row.
    EXPECT_EQ(link != nullptr, c.linked);
    if (link) {
      uint32_t option = 0;
      EXPECT_EQ(link->getUpdateOptions(&option), kOk);
      EXPECT_EQ(option, kUpdateAlways);
      EXPECT_EQ(link->bindIfRunning(), kOleNotRunning);
      link->release();
    }
    // Without a host that draws, drawing fails.
    auto* view = as<ViewObject>(object, kIidViewObject);
    plat::Rect bounds{0, 0, 10, 10};
    EXPECT_EQ(view->draw(kAspectContent, -1, 1, &bounds), kObjectFail);
    view->release();
    // Starts as a non-null pointer, its own address, so the null check proves that a failed query
    // clears the output.
    void* none = &none;
    EXPECT_EQ(object->queryInterface(kIidOleClientSite, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    object->release();
  }
}

}  // namespace
