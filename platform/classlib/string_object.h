#pragma once
// The container library's text object: a small owned copy of a text,
// sortable by its bytes.
#include <string>
#include <string_view>

#include "platform/classlib/object.h"

namespace plat {

class String : public Object {
 public:
  explicit String(std::string_view text) : text_(text) {}

  ClassId isA() const override { return kStringClass; }
  const char* nameOf() const override { return "String"; }
  // The 16-bit wrapping sum of the bytes.
  uint16_t hashValue() const override;
  // The same bytes.
  bool isEqual(const Object& other) const override;
  bool isSortable() const override { return true; }
  // Byte-wise order, bytes taken as unsigned.
  bool isLessThan(const Object& other) const override;

  const std::string& text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  size_t length() const { return text_.size(); }

 private:
  std::string text_;
};

}  // namespace plat
