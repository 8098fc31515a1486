#pragma once
// The container library's object base. Every object that goes into a
// container answers a class id for type tests, a name, a hash value and an
// equality test; containers compare elements only when their class ids match.
#include <cstdint>

namespace plat {

using ClassId = uint16_t;

class Object;

// Called for each element by forEach.
using IterFunc = void (*)(Object* element, void* argument);
// Asked of each element by firstThat and lastThat; non-zero selects it.
using CondFunc = int (*)(Object* element, void* argument);

// Class ids of the library's own classes. Engine classes use ids of 5000 up.
constexpr ClassId kErrorClass = 1;
constexpr ClassId kArrayClass = 2;
constexpr ClassId kSortedArrayClass = 3;
constexpr ClassId kStringClass = 4;

class Object {
 public:
  virtual ~Object() = default;

  virtual ClassId isA() const = 0;
  virtual const char* nameOf() const = 0;
  // The library default: the low 16 bits of the object's address.
  virtual uint16_t hashValue() const;
  // The library default: identity. Callers compare class ids first, so an
  // override may assume other is of its own class.
  virtual bool isEqual(const Object& other) const;
  virtual bool isSortable() const { return false; }
  // Ordering of sortable objects of one class id; asked only when
  // isSortable is true.
  virtual bool isLessThan(const Object& /*other*/) const { return false; }
  virtual bool isAssociation() const { return false; }

  // A single object is a collection of itself: forEach calls the function
  // once, firstThat and lastThat answer this object or the error object.
  virtual void forEach(IterFunc function, void* argument);
  virtual Object* firstThat(CondFunc condition, void* argument);
  virtual Object* lastThat(CondFunc condition, void* argument);

  // The one shared error object, which stands for "no object" wherever a
  // container answers an object that is not there.
  static Object* errorObject();

 protected:
  Object() = default;
  Object(const Object&) = default;
  Object& operator=(const Object&) = default;
};

bool isErrorObject(const Object* object);

// Destroys an element through its virtual destructor. Null and the shared
// error object are never destroyed.
void destroyObject(Object* object);

}  // namespace plat
