/*
 * Searches, edits, copies and measures the tree of elements, and holds the name rules the tree is
 * searched by. Lookup and removal both match through compareElementNames, which folds each unit
 * with upperNameUnit, so they agree on which names are equal. Nodes are shared pointers that open
 * objects may still hold, so removal and replacement mark the old subtree detached before dropping
 * it.
 */
#include "platform/ole/element.h"

#include <algorithm>

#include "platform/keyboard/ansi_unicode.h"

namespace plat::ole {

std::shared_ptr<Element> Element::find(std::u16string_view childName) const {
  for (const auto& child : children) {
    if (compareElementNames(child->name, childName) == 0) return child;
  }
  return nullptr;
}

bool Element::remove(std::u16string_view childName) {
  auto it = std::find_if(children.begin(), children.end(), [&](const auto& child) {
    return compareElementNames(child->name, childName) == 0;
  });
  if (it == children.end()) return false;
  (*it)->markDetached();
  children.erase(it);
  return true;
}

// The copy starts attached even when its source is detached, because the flag is not carried over.
std::shared_ptr<Element> Element::deepCopy() const {
  auto copy = std::make_shared<Element>();
  copy->name = name;
  copy->assignCopyOf(*this);
  return copy;
}

// The other element must not be this one or lie below it, since the old children are dropped
// before the new ones are copied.
void Element::assignCopyOf(const Element& other) {
  type = other.type;
  clsid = other.clsid;
  stateBits = other.stateBits;
  created = other.created;
  modified = other.modified;
  data = other.data;
  for (auto& child : children) child->markDetached();
  children.clear();
  children.reserve(other.children.size());
  for (const auto& child : other.children) children.push_back(child->deepCopy());
}

void Element::markDetached() {
  detached = true;
  for (auto& child : children) child->markDetached();
}

int Element::depth() const {
  int deepest = 0;
  for (const auto& child : children) {
    // Streams add no level: a root holding a storage that holds another storage gives 1 + (1 + 0)
    // = 2.
    if (child->isStorage()) deepest = std::max(deepest, 1 + child->depth());
  }
  return deepest;
}

StatInfo describeElement(const Element& element, Mode mode, uint32_t flags) {
  StatInfo info;
  if (!(flags & kStatFlagNoName)) info.name = unicodeToAnsi(element.name);
  info.type = element.type;
  info.size = element.isStorage() ? 0 : element.data.size();
  info.modified = element.modified;
  info.created = element.created;
  // An element keeps no mode of its own, so the caller supplies it.
  info.mode = mode;
  info.clsid = element.clsid;
  info.stateBits = element.stateBits;
  return info;
}

char16_t upperNameUnit(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 0x20;
  if (c < 0xE0) return c;
  // 0xE9 becomes 0xC9, while 0xF7 is the division sign and has no case.
  if (c <= 0xFE) return c == 0xF7 ? c : c - 0x20;
  // The capital of this letter lies outside Latin-1.
  if (c == 0xFF) return 0x178;
  // Latin Extended-A pairs: upper case even below 0x138 and from 0x14A to
  // 0x177, odd in between and from 0x179 on.
  if (c >= 0x100 && c <= 0x137) return c & ~char16_t{1};
  // Capitals are odd here, so 0x13A folds to 0x139.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
  if (c >= 0x14A && c <= 0x177) return c & ~char16_t{1};
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : c - 1;
  // Final sigma, 0x3C2, stays as it is because no capital sits 0x20 below it.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

int compareElementNames(std::u16string_view one, std::u16string_view two) {
  // Length decides before any letter does, so "Z" sorts before "AA".
  if (one.size() != two.size()) return one.size() < two.size() ? -1 : 1;
  for (size_t i = 0; i < one.size(); ++i) {
    char16_t a = upperNameUnit(one[i]);
    char16_t b = upperNameUnit(two[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

bool validElementName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) {
    return c == 0 || c == u'/' || c == u'\\' || c == u':' || c == u'!';
  });
}

}  // namespace plat::ole
