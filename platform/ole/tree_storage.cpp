/*
 * Serves storage requests over an element tree in memory that the open storages and streams of a
 * document share. Create and open calls pass through childElement, which checks the request and
 * finds or makes the element, and then wrap the result in a new handle. Changes go to work_, which
 * is base_ itself in direct mode and a deep copy in transacted mode, merged into base_ by commit.
 * The file is written when the root commits or a changed direct root is released. Closing the
 * document or detaching an element makes handles on it answer kStgReverted.
 */
#include "platform/ole/tree_storage.h"

#include <algorithm>

#include "platform/keyboard/ansi_unicode.h"
#include "platform/ole/memory_guard.h"
#include "platform/ole/tree_stream.h"

namespace plat::ole {

bool validMode(Mode mode) {
  // Access is a number, not a set of bits: 0, 1 and 2 are read, write and read-write, so 3 is
  // refused. Sharing is checked the same way.
  if ((mode & kStgmAccessMask) > kStgmReadWrite) return false;
  if ((mode & kStgmShareMask) > kStgmShareDenyNone) return false;
  return !((mode & kStgmCreate) && (mode & kStgmConvert));
}

TreeStorage::TreeStorage(std::shared_ptr<CompoundDocument> document, std::shared_ptr<Element> base,
                         Mode mode, int nesting)
    : document_(std::move(document)), base_(std::move(base)), mode_(mode), nesting_(nesting) {
  // In direct mode both pointers name the same element, so a change is at once visible to the
  // parent.
  work_ = transacted() ? base_->deepCopy() : base_;
}

uint32_t TreeStorage::addRef() { return ++references_; }

uint32_t TreeStorage::release() {
  uint32_t left = --references_;
  if (left > 0) return left;
  // A direct root brings its changes to the file now; a transacted storage
  // drops what was not committed.
  if (isRoot() && !document_->closed()) {
    if (!transacted() && document_->writable() && document_->dirty()) document_->save(*work_);
    // Comes after the save; from here on every storage and stream still open on the document
    // reports itself reverted.
    document_->close();
  }
  // Only the private copy is detached. In direct mode work_ is the element in the shared tree,
  // which must stay usable for later opens.
  if (transacted()) work_->markDetached();
  delete this;
  return 0;
}

void TreeStorage::changed() { document_->markDirty(); }

// The order of the checks decides which status a caller sees when several things are wrong.
// wideName is valid only on success.
HResult TreeStorage::checkChildRequest(const char* name, Mode mode, const void* out, bool creating,
                                       std::u16string& wideName) const {
  if (!out) return kStgInvalidPointer;
  if (reverted()) return kStgReverted;
  if (!name) return kStgInvalidName;
  if (!validMode(mode)) return kStgInvalidFlag;
  wideName = ansiToUnicode(name);
  if (!validElementName(wideName)) return kStgInvalidName;
  bool childWrites = (mode & kStgmAccessMask) != kStgmRead;
  // A child may not have more access than its storage: opening a stream read-write in a read-only
  // storage is refused even though nothing is created.
  if ((creating || childWrites) && !canWrite()) return kStgAccessDenied;
  return kOk;
}

HResult TreeStorage::makeChild(std::u16string_view name, ElementType type, Mode mode,
                               std::shared_ptr<Element>& out) {
  // An element of the same name is replaced only with kStgmCreate, whatever its kind; a new
  // storage can thus take the place of an old stream.
  if (auto existing = work_->find(name)) {
    if (!(mode & kStgmCreate)) return kStgFileAlreadyExists;
    work_->remove(name);
  }
  auto element = std::make_shared<Element>();
  element->name = std::u16string(name);
  element->type = type;
  work_->children.push_back(element);
  changed();
  out = std::move(element);
  return kOk;
}

HResult TreeStorage::childElement(const char* name, Mode mode, const void* out, ElementType type, bool creating,
                                  std::shared_ptr<Element>& element) {
  std::u16string wide;
  HResult result = checkChildRequest(name, mode, out, creating, wide);
  if (failed(result)) return result;
  if (creating) {
    // Checked before makeChild, so a refused request does not remove an existing element. Storages
    // at level kMaxNesting can still hold streams.
    if (type == ElementType::Storage && nesting_ + 1 > kMaxNesting) return kStgInvalidFunction;
    return makeChild(wide, type, mode, element);
  }
  element = work_->find(wide);
  // OLE answers "not found" for an element of the other kind too.
  return element && element->type == type ? kOk : kStgFileNotFound;
}

HResult TreeStorage::streamRequest(const char* name, Mode mode, Stream** out, bool creating) {
  // Null is tolerated here because checkChildRequest refuses it later, before the pointer is
  // written on success.
  if (out) *out = nullptr;
  return guardMemory([&] {
    std::shared_ptr<Element> element;
    HResult result = childElement(name, mode, out, ElementType::Stream, creating, element);
    // The stream shares ownership of the document and the element, so it may outlive the storage
    // that opened it.
    if (succeeded(result)) *out = new TreeStream(document_, element, mode);
    return result;
  });
}

HResult TreeStorage::storageRequest(const char* name, Mode mode, Storage** out, bool creating) {
  if (out) *out = nullptr;
  return guardMemory([&] {
    std::shared_ptr<Element> element;
    HResult result = childElement(name, mode, out, ElementType::Storage, creating, element);
    // The element becomes the child's base_. If the mode is transacted, the child works on its own
    // copy and commits into this storage's tree.
    if (succeeded(result)) *out = new TreeStorage(document_, element, mode, nesting_ + 1);
    return result;
  });
}

HResult TreeStorage::createStream(const char* name, Mode mode, Stream** out) {
  return streamRequest(name, mode, out, true);
}

HResult TreeStorage::openStream(const char* name, Mode mode, Stream** out) {
  return streamRequest(name, mode, out, false);
}

HResult TreeStorage::createStorage(const char* name, Mode mode, Storage** out) {
  return storageRequest(name, mode, out, true);
}

HResult TreeStorage::openStorage(const char* name, Mode mode, Storage** out) {
  return storageRequest(name, mode, out, false);
}

HResult TreeStorage::destroyElement(const char* name) {
  if (reverted()) return kStgReverted;
  if (!name) return kStgInvalidName;
  if (!canWrite()) return kStgAccessDenied;
  return guardMemory([&] {
    if (!work_->remove(ansiToUnicode(name))) return kStgFileNotFound;
    changed();
    return kOk;
  });
}

// A read-only storage has nothing to commit and succeeds.
HResult TreeStorage::commit(uint32_t) {
  if (reverted()) return kStgReverted;
  if (!canWrite()) return kOk;
  return guardMemory([&] {
    if (transacted()) {
      // Open children work on elements of work_, which stays; base_ gets
      // a copy.
      base_->assignCopyOf(*work_);
      changed();
    }
    // A nested commit ends in the parent's tree; it reaches the file only through the root.
    if (!isRoot()) return kOk;
    // Saving base_ serves both modes, since a direct root's work_ is the same element.
    return document_->save(*base_);
  });
}

HResult TreeStorage::revert() {
  if (reverted()) return kStgReverted;
  if (!transacted()) return kOk;
  return guardMemory([&] {
    // The copy is made before anything is given up, so if it fails work_ is still intact.
    auto fresh = base_->deepCopy();
    work_->markDetached();
    work_ = std::move(fresh);
    return kOk;
  });
}

HResult TreeStorage::stat(StatInfo* info, uint32_t flags) {
  if (!info) return kStgInvalidPointer;
  if (reverted()) return kStgReverted;
  return guardMemory([&] {
    *info = describeElement(*work_, mode_, flags | (isRoot() ? kStatFlagNoName : 0));
    // The root is known by its file path, so the element's own name is suppressed above and the
    // path is put in unless the caller wants no name.
    if (isRoot() && !(flags & kStatFlagNoName)) info->name = document_->path();
    return kOk;
  });
}

HResult TreeStorage::enumElements(std::vector<StatInfo>* out) {
  if (!out) return kStgInvalidPointer;
  out->clear();
  if (reverted()) return kStgReverted;
  return guardMemory([&] {
    // Children are kept in the order they were created. Sorting pointers gives a listing by name
    // without disturbing that order.
    std::vector<const Element*> sorted;
    for (const auto& child : work_->children) sorted.push_back(child.get());
    std::sort(sorted.begin(), sorted.end(), [](const Element* a, const Element* b) {
      return compareElementNames(a->name, b->name) < 0;
    });
    for (const Element* child : sorted) out->push_back(describeElement(*child, 0, kStatFlagDefault));
    return kOk;
  });
}

HResult TreeStorage::setClass(const ClassId& clsid) {
  if (reverted()) return kStgReverted;
  if (!canWrite()) return kStgAccessDenied;
  work_->clsid = clsid;
  changed();
  return kOk;
}

HResult TreeStorage::setStateBits(uint32_t bits, uint32_t mask) {
  if (reverted()) return kStgReverted;
  if (!canWrite()) return kStgAccessDenied;
  // Only bits set in mask change: 0x0F with bits 0xAA and mask 0xF0 becomes 0xAF.
  work_->stateBits = (work_->stateBits & ~mask) | (bits & mask);
  changed();
  return kOk;
}

}  // namespace plat::ole
