/*
 * Compares and hashes texts by their bytes, treating an object of another class as neither equal
 * nor less.
 */
#include "platform/classlib/string_object.h"

namespace plat {
namespace {

const String* asString(const Object& other) {
  return other.isA() == kStringClass ? static_cast<const String*>(&other) : nullptr;
}

}  // namespace

uint16_t String::hashValue() const {
  uint16_t sum = 0;
  // Reading bytes as unsigned keeps those above 127 from being added as negative numbers; "ab"
  // gives 97 + 98 = 195.
  for (unsigned char c : text_) sum = static_cast<uint16_t>(sum + c);
  return sum;
}

bool String::isEqual(const Object& other) const {
  const String* string = asString(other);
  return string != nullptr && string->text_ == text_;
}

bool String::isLessThan(const Object& other) const {
  const String* string = asString(other);
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned.
  return string != nullptr && text_.compare(string->text_) < 0;
}

}  // namespace plat
