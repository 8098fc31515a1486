/*
 * Copies an OLE object's storage into memory and from then on answers every request from that
 * copy. loadStoredObject creates the object and calls load, which takes the root's class and state
 * bits, reads the element tree recursively, and then picks the link settings and the cached
 * picture out of the copied streams. Drawing and extent queries use that picture, while save
 * writes the tree into whatever storage it is given. The picture points into the copied bytes, so
 * the tree must not change once load has run.
 */
#include "platform/ole/stored_object.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/ole/element.h"
#include "platform/ole/memory_guard.h"

namespace plat::ole {
namespace {

// OLE wants elements inside a storage opened with exclusive sharing, hence that flag in both
// modes.
constexpr Mode kReadMode = kStgmRead | kStgmShareExclusive;
constexpr Mode kCreateMode = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
// The last header field, the data size, sits at offset 36 and takes four bytes, so the bitmap
// starts at 40.
constexpr size_t kPictureHeaderSize = 40;

// Assembles a little-endian value byte by byte, so neither alignment nor the host's byte order
// matters: 01 00 00 02 gives 0x02000001. The caller must have checked that four bytes are there.
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool sameId(const ClassId& a, const ClassId& b) { return a == b; }

// One element of the object's storage, as it was read.
struct StoredElement {
  StatInfo info;
  std::vector<uint8_t> bytes;
  // Filled for a storage, as bytes is for a stream; the other of the two stays empty.
  std::vector<StoredElement> children;
};

// Takes the size from stat, then expects one read to deliver all of it. Once the stream is open,
// every path runs through the single release at the end, so a new step must carry its failure in
// result instead of returning early.
HResult readStream(Storage* storage, const std::string& name, std::vector<uint8_t>& bytes) {
  Stream* stream = nullptr;
  HResult result = storage->openStream(name.c_str(), kReadMode, &stream);
  if (failed(result)) return result;
  StatInfo info;
  result = stream->stat(&info, kStatFlagNoName);
  if (succeeded(result)) {
    result = guardMemory([&] {
      bytes.resize(static_cast<size_t>(info.size));
      return kOk;
    });
  }
  uint32_t read = 0;
  // An empty stream skips the read; read stays 0, which matches the size in the next check.
  if (succeeded(result) && !bytes.empty()) result = stream->read(bytes.data(), static_cast<uint32_t>(bytes.size()), &read);
  // A short read counts as a failure: if stat reports 100 bytes and 60 arrive, the object would
  // otherwise carry 40 zero bytes as if they were data.
  if (succeeded(result) && read != bytes.size()) result = kStgReadFault;
  stream->release();
  return result;
}

// Appends the elements of one storage to out and calls itself for nested storages. On failure out
// may keep the elements finished so far, so callers must discard it.
HResult readElements(Storage* storage, std::vector<StoredElement>& out, int depth) {
  // Bounds the recursion, since the nesting comes from the file. load starts at depth 1, so
  // kMaxNesting levels are read and the next one is refused before it is listed.
  if (depth > kMaxNesting) return kStgDocfileCorrupt;
  std::vector<StatInfo> infos;
  HResult result = storage->enumElements(&infos);
  if (failed(result)) return result;
  return guardMemory([&] {
    for (const StatInfo& info : infos) {
      StoredElement element;
      element.info = info;
      HResult r = kOk;
      if (info.type == ElementType::Stream) {
        r = readStream(storage, info.name, element.bytes);
      } else {
        Storage* child = nullptr;
        r = storage->openStorage(info.name.c_str(), kReadMode, &child);
        if (succeeded(r)) {
          r = readElements(child, element.children, depth + 1);
          // The child is released before its result is looked at, so a failure deeper down leaks
          // no reference.
          child->release();
        }
      }
      if (failed(r)) return r;
      // Appended only when complete; the move hands over the byte buffer without copying it.
      out.push_back(std::move(element));
    }
    return kOk;
  });
}

// Mirrors readElements. It stops at the first failure and leaves what is already written in place,
// so undoing a partial save is up to the owner of the target storage.
HResult writeElements(Storage* storage, const std::vector<StoredElement>& elements) {
  for (const StoredElement& element : elements) {
    const char* name = element.info.name.c_str();
    HResult result;
    if (element.info.type == ElementType::Stream) {
      Stream* stream = nullptr;
      result = storage->createStream(name, kCreateMode, &stream);
      if (failed(result)) return result;
      uint32_t written = 0;
      // Creating the stream is all an empty element needs; data() of an empty vector may be null.
      result = element.bytes.empty()
                   ? kOk
                   : stream->write(element.bytes.data(), static_cast<uint32_t>(element.bytes.size()), &written);
      stream->release();
    } else {
      Storage* child = nullptr;
      result = storage->createStorage(name, kCreateMode, &child);
      if (failed(result)) return result;
      // Class and state bits belong to the nested storage itself, not to its contents, so they are
      // set separately. The full mask replaces all 32 state bits.
      result = child->setClass(element.info.clsid);
      if (succeeded(result)) result = child->setStateBits(element.info.stateBits, 0xFFFFFFFF);
      if (succeeded(result)) result = writeElements(child, element.children);
      // kCreateMode is not transacted, so the child's contents need no commit before this release.
      child->release();
    }
    if (failed(result)) return result;
  }
  return kOk;
}

// Searches one level only and compares names exactly; a storage of the same name is passed over.
// The result points into the vector and holds only as long as the vector is not changed.
const StoredElement* findStream(const std::vector<StoredElement>& elements, const char* name) {
  for (const StoredElement& e : elements) {
    if (e.info.type == ElementType::Stream && e.info.name == name) return &e;
  }
  return nullptr;
}

// The cached picture, when the storage holds one of a packed bitmap.
struct CachedPicture {
  // The other fields mean something only when this is true, so getExtent and draw test it first.
  bool present = false;
  uint32_t aspect = 0;
  Size extent;
  // Borrowed from the stream's bytes, never freed through this pointer.
  const uint8_t* dib = nullptr;
  size_t size = 0;
};

// Accepts a null stream, so the result of findStream can be passed straight in. A stream that
// fails a check gives a picture that is not present, not an error: the object still loads, it just
// has nothing to draw.
CachedPicture cachedPictureOf(const StoredElement* stream) {
  CachedPicture picture;
  // Must come before the first u32, because the header fields are read without further checks.
  if (!stream || stream->bytes.size() < kPictureHeaderSize) return picture;
  const uint8_t* p = stream->bytes.data();
  if (u32(p) != 0xFFFFFFFF || u32(p + 4) != kClipboardDib) return picture;
  uint32_t size = u32(p + 36);
  // The subtraction cannot wrap after the size check above. With 100 bytes stored, a data size of
  // 60 passes and 61 is refused.
  if (size > stream->bytes.size() - kPictureHeaderSize) return picture;
  picture.present = true;
  picture.aspect = u32(p + 12);
  picture.extent = {static_cast<int32_t>(u32(p + 28)), static_cast<int32_t>(u32(p + 32))};
  picture.dib = p + kPictureHeaderSize;
  picture.size = size;
  return picture;
}

class StoredObject final : public OleObject, public ViewObject, public PersistStorage, public OleLink {
 public:
  StoredObject(ClientSite* site, PackedDibDrawer drawer) : site_(site), drawer_(drawer) {
    if (site_) site_->table->addRef(site_);
  }

  // Meant to run once on a new object, as elements_ is appended to. A failure can leave the object
  // half filled; loadStoredObject then drops it.
  HResult load(Storage* storage) {
    StatInfo root;
    HResult result = storage->stat(&root, kStatFlagNoName);
    if (failed(result)) return result;
    clsid_ = root.clsid;
    stateBits_ = root.stateBits;
    result = readElements(storage, elements_, 1);
    if (failed(result)) return result;
    // Twelve bytes cover the two fields used, at offsets 4 and 8. When the stream is missing or
    // shorter, the object counts as embedded and keeps kUpdateOnCall.
    if (const StoredElement* info = findStream(elements_, kOleInfoStreamName); info && info->bytes.size() >= 12) {
      linked_ = (u32(info->bytes.data() + 4) & kOleFlagLinked) != 0;
      updateOption_ = u32(info->bytes.data() + 8);
    }
    // Has to follow readElements, since the picture points into elements_.
    picture_ = cachedPictureOf(findStream(elements_, kCachedPictureStreamName));
    return kOk;
  }

  HResult queryInterface(const ClassId& iid, void** out) override {
    if (!out) return kStgInvalidPointer;
    *out = nullptr;
    // The casts matter: each interface is a separate base with its own address, and a void pointer
    // keeps no type to correct it later. The link interface is offered only for a linked object,
    // so callers can tell the two kinds apart by asking for it.
    if (sameId(iid, kIidUnknown) || sameId(iid, kIidOleObject)) *out = static_cast<OleObject*>(this);
    else if (sameId(iid, kIidViewObject)) *out = static_cast<ViewObject*>(this);
    else if (sameId(iid, kIidPersistStorage)) *out = static_cast<PersistStorage*>(this);
    else if (sameId(iid, kIidOleLink) && linked_) *out = static_cast<OleLink*>(this);
    if (!*out) return kNoInterface;
    addRef();
    return kOk;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // Kept in a local because the member is gone after delete.
    uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // The object without its server.
  HResult setMoniker(uint32_t, Moniker* moniker) override {
    // The new moniker is referenced before the old one is released; setting the same one again
    // could otherwise destroy it in between.
    if (moniker) moniker->addRef();
    if (moniker_) moniker_->release();
    moniker_ = moniker;
    return kOk;
  }
  HResult doVerb(int32_t, ClientSite*, Handle32, const Rect*) override { return kClassNotRegistered; }
  HResult close(uint32_t) override { return kOk; }
  HResult isUpToDate() override { return kOk; }
  HResult update() override { return linked_ ? kOleNotRunning : kClassNotRegistered; }
  HResult getExtent(uint32_t aspect, Size* out) override {
    if (!out) return kStgInvalidPointer;
    // One picture is cached, for one aspect; a request for another aspect leaves *out untouched.
    if (!picture_.present || picture_.aspect != aspect) return kOleBlank;
    *out = picture_.extent;
    return kOk;
  }
  HResult getMiscStatus(uint32_t, uint32_t* out) override {
    if (!out) return kStgInvalidPointer;
    *out = sameId(clsid_, kClsidStaticDib) ? kMiscStatic : 0;
    return kOk;
  }

  // Its view: the cached picture.
  HResult draw(uint32_t aspect, int32_t, Handle32 dc, const Rect* bounds) override {
    if (!bounds) return kStgInvalidPointer;
    if (!picture_.present || picture_.aspect != aspect) return kOleBlank;
    // The drawer returns the rows drawn, so zero or less is a failure. A missing drawer is tested
    // first and fails the same way.
    if (!drawer_ || drawer_(dc, *bounds, picture_.dib, picture_.size) <= 0) return kObjectFail;
    return kOk;
  }
  HResult setAdvise(uint32_t, uint32_t, AdviseSink* sink) override {
    // Same order as in setMoniker, for the same reason. One sink is held at a time, and null
    // clears it.
    if (sink) sink->table->addRef(sink);
    if (sink_) sink_->table->release(sink_);
    sink_ = sink;
    return kOk;
  }

  // Its storage: nothing changes without the server, so saving into the
  // storage it came from has nothing to write.
  HResult isDirty() override { return kFalse; }
  HResult save(Storage* storage, int16_t sameAsLoad) override {
    if (!storage) return kStgInvalidPointer;
    if (sameAsLoad) return kOk;
    // The root's class and state bits were kept apart from elements_, so they are written here
    // before the tree.
    HResult result = storage->setClass(clsid_);
    if (succeeded(result)) result = storage->setStateBits(stateBits_, 0xFFFFFFFF);
    return succeeded(result) ? writeElements(storage, elements_) : result;
  }
  HResult saveCompleted(Storage*) override { return kOk; }

  // Its link, never bound.
  HResult getUpdateOptions(uint32_t* out) override {
    if (!out) return kStgInvalidPointer;
    *out = updateOption_;
    return kOk;
  }
  HResult bindIfRunning() override { return kOleNotRunning; }

 private:
  // Private, so the object goes only through release. It gives back the references taken in the
  // constructor, setAdvise and setMoniker.
  ~StoredObject() override {
    if (sink_) sink_->table->release(sink_);
    if (site_) site_->table->release(site_);
    if (moniker_) moniker_->release();
  }

  ClientSite* site_;
  PackedDibDrawer drawer_;
  AdviseSink* sink_ = nullptr;
  Moniker* moniker_ = nullptr;
  ClassId clsid_{};
  uint32_t stateBits_ = 0;
  bool linked_ = false;
  uint32_t updateOption_ = kUpdateOnCall;
  std::vector<StoredElement> elements_;
  CachedPicture picture_;
  // The first reference belongs to the creator; loadStoredObject passes it to its caller, who must
  // release it.
  uint32_t references_ = 1;
};

}  // namespace

HResult loadStoredObject(Storage* storage, ClientSite* site, PackedDibDrawer drawer, OleObject** out) {
  if (!out) return kStgInvalidPointer;
  *out = nullptr;
  if (!storage) return kStgInvalidPointer;
  auto* object = new (std::nothrow) StoredObject(site, drawer);
  if (!object) return kStgInsufficientMemory;
  HResult result = object->load(storage);
  if (failed(result)) {
    // The destructor is private, so the object is dropped through its first reference, which also
    // lets go of the client site.
    static_cast<OleObject*>(object)->release();
    return result;
  }
  *out = object;
  return kOk;
}

}  // namespace plat::ole
