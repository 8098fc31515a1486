#pragma once
// A stream over one stream element of an open compound file. Its bytes live
// in the element; writing marks the document changed.
#include <memory>

#include "platform/ole/compound_document.h"
#include "platform/ole/element.h"
#include "platform/ole/stream.h"

namespace plat::ole {

class TreeStream final : public Stream {
 public:
  TreeStream(std::shared_ptr<CompoundDocument> document, std::shared_ptr<Element> element, Mode mode)
      : document_(std::move(document)), element_(std::move(element)), mode_(mode) {}

  uint32_t addRef() override;
  uint32_t release() override;
  HResult read(void* buffer, uint32_t count, uint32_t* countRead) override;
  HResult write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
  HResult seek(int64_t offset, uint32_t origin, uint64_t* newPosition) override;
  HResult setSize(uint64_t size) override;
  HResult stat(StatInfo* info, uint32_t flags) override;
  HResult commit(uint32_t flags) override;

 private:
  bool reverted() const { return document_->closed() || element_->detached; }
  bool canWrite() const { return (mode_ & kStgmAccessMask) != kStgmRead; }

  std::shared_ptr<CompoundDocument> document_;
  std::shared_ptr<Element> element_;
  Mode mode_;
  uint64_t position_ = 0;
  uint32_t references_ = 1;
};

}  // namespace plat::ole
