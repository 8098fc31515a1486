#pragma once
// A storage over one storage element of an open compound file. A direct
// storage works on the element itself; a transacted one on a copy, handed to
// the element at commit (the root's element then goes to the file).
#include <memory>

#include "platform/ole/compound_document.h"
#include "platform/ole/element.h"
#include "platform/ole/storage.h"

namespace plat::ole {

class TreeStorage final : public Storage {
 public:
  // `base` is the element changes are committed to; `nesting` is 0 for the
  // root.
  TreeStorage(std::shared_ptr<CompoundDocument> document, std::shared_ptr<Element> base, Mode mode,
              int nesting);

  uint32_t addRef() override;
  uint32_t release() override;
  HResult createStream(const char* name, Mode mode, Stream** out) override;
  HResult openStream(const char* name, Mode mode, Stream** out) override;
  HResult createStorage(const char* name, Mode mode, Storage** out) override;
  HResult openStorage(const char* name, Mode mode, Storage** out) override;
  HResult destroyElement(const char* name) override;
  HResult commit(uint32_t flags) override;
  HResult revert() override;
  HResult stat(StatInfo* info, uint32_t flags) override;
  HResult enumElements(std::vector<StatInfo>* out) override;
  HResult setClass(const ClassId& clsid) override;
  HResult setStateBits(uint32_t bits, uint32_t mask) override;

 private:
  ~TreeStorage() override = default;

  bool isRoot() const { return nesting_ == 0; }
  bool transacted() const { return (mode_ & kStgmTransacted) != 0; }
  bool canWrite() const { return (mode_ & kStgmAccessMask) != kStgmRead; }
  bool reverted() const { return document_->closed() || base_->detached || work_->detached; }
  // The common checks of create and open: a usable storage, a valid name
  // and mode, an out pointer, and write access when the child asks for it.
  HResult checkChildRequest(const char* name, Mode mode, const void* out, bool creating,
                            std::u16string& wideName) const;
  HResult makeChild(std::u16string_view name, ElementType type, Mode mode, std::shared_ptr<Element>& out);
  // The element a create or open of that kind asks for.
  HResult childElement(const char* name, Mode mode, const void* out, ElementType type, bool creating,
                       std::shared_ptr<Element>& element);
  HResult streamRequest(const char* name, Mode mode, Stream** out, bool creating);
  HResult storageRequest(const char* name, Mode mode, Storage** out, bool creating);
  void changed();

  std::shared_ptr<CompoundDocument> document_;
  std::shared_ptr<Element> base_;
  std::shared_ptr<Element> work_;
  Mode mode_;
  int nesting_;
  uint32_t references_ = 1;
};

// A mode the storage functions accept: known access and sharing values, not
// both create and convert.
bool validMode(Mode mode);

}  // namespace plat::ole
