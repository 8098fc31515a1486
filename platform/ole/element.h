#pragma once
// The in-memory tree of a compound file: storages holding streams and other
// storages. The file is read into such a tree when opened and written from
// it when committed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ole/storage_types.h"

namespace plat::ole {

struct Element {
  std::u16string name;
  ElementType type = ElementType::Stream;
  ClassId clsid{};
  uint32_t stateBits = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
  std::vector<uint8_t> data;                        // a stream's bytes
  std::vector<std::shared_ptr<Element>> children;   // a storage's elements
  // Set when the element left the tree (destroyed or reverted), so that
  // objects still open on it answer kStgReverted.
  bool detached = false;

  bool isStorage() const { return type == ElementType::Storage; }
  // The child of that name (compared as the file format does), or null.
  std::shared_ptr<Element> find(std::u16string_view childName) const;
  // Removes the child of that name and marks it and its subtree detached;
  // false when there is none.
  bool remove(std::u16string_view childName);
  // An independent copy of the element and everything below it.
  std::shared_ptr<Element> deepCopy() const;
  // Replaces this element's contents with a copy of another's (name kept).
  void assignCopyOf(const Element& other);
  void markDetached();
  // Storage nesting below this element (0 for a stream or an empty storage).
  int depth() const;
};

// Names are at most 31 UTF-16 units (the directory keeps 32 with the
// terminator); storages nest at most this deep, so that nothing recursing
// over a tree can exhaust the stack.
constexpr size_t kMaxNameLength = 31;
constexpr int kMaxNesting = 128;
// The largest stream a version 3 file may hold.
constexpr uint64_t kMaxStreamSize = 0x80000000;

// The directory's order: the shorter name first, then the upper-case forms
// compared unit by unit. 0 means the same element.
int compareElementNames(std::u16string_view one, std::u16string_view two);
char16_t upperNameUnit(char16_t unit);
// What stat and the enumeration tell of an element (its name in ANSI).
StatInfo describeElement(const Element& element, Mode mode, uint32_t flags);
// True for a name that may be created: 1..31 units, none of "/\:!" and no
// zero unit. Control characters stay allowed: OLE's own elements start with
// them ("\1Ole", "\1CompObj").
bool validElementName(std::u16string_view name);

}  // namespace plat::ole
