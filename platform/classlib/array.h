#pragma once
// The container library's array of object pointers: elements packed at
// indices 0 to count - 1, a capacity that grows by a fixed delta, and the
// collection operations the engine's lists inherit. The array never destroys
// an element on its own; only the operations that name destruction do (the
// library's ownership flag exists but is always off).
#include <cstdint>
#include <memory>

#include "platform/classlib/object.h"

namespace plat {

class ArrayIterator;

// How an operation that removes elements treats them.
enum DeleteMode : uint16_t {
  kDeleteKeep = 0,     // the element stays alive
  kDeleteDefault = 1,  // the container's default: keep, as the ownership flag is off
  kDeleteDestroy = 2,  // the element is destroyed
};

class Array : public Object {
 public:
  // One entry block of at most this many pointers, as in a 64 KB heap block.
  static constexpr int kMaxEntries = 16383;

  // An array with room for size elements, growing by delta when full
  // (delta 0: it cannot grow).
  Array(int size, uint16_t delta);
  // Shares the other's elements in a new block sized to its count (at least 1).
  Array(const Array& other);
  Array& operator=(const Array&) = delete;
  // Frees the entry block; the elements stay alive.
  ~Array() override;

  ClassId isA() const override { return kArrayClass; }
  const char* nameOf() const override { return "Array"; }
  // The 16-bit wrapping sum of the elements' hash values.
  uint16_t hashValue() const override;
  // Same bounds and, slot by slot, both free or both holding equal elements
  // of one class id.
  bool isEqual(const Object& other) const override;
  void forEach(IterFunc function, void* argument) override;
  Object* firstThat(CondFunc condition, void* argument) override;
  Object* lastThat(CondFunc condition, void* argument) override;

  // Removes every element; with kDeleteDestroy each is taken out of the
  // array, then destroyed, in index order.
  virtual void flush(DeleteMode mode = kDeleteDefault);
  virtual bool isEmpty() const { return count_ == 0; }
  virtual uint16_t getItemsInContainer() const { return count_; }
  // A new iterator over the elements in index order.
  virtual std::unique_ptr<ArrayIterator> initIterator() const;
  // Appends; a full array first grows by the delta.
  virtual void add(Object* element);
  // Removes the first element of the argument's class id that is equal to
  // it, destroying it first when the mode asks; absent: nothing.
  virtual void detachMember(Object* element, DeleteMode mode = kDeleteKeep);
  virtual bool hasMember(Object* element) const;
  // The first element of the argument's class id that is equal to it, else
  // the error object.
  virtual Object* findMember(Object* element) const;
  // Destroys the element at the index when the mode asks, then removes its
  // entry; an index outside the elements is ignored.
  virtual void detachEntry(int index, DeleteMode mode = kDeleteKeep);
  // Inserts before the element at the index; index == count appends; any
  // other index is ignored.
  virtual void addAt(Object* element, int index);
  virtual void detachAll() { flush(kDeleteKeep); }
  virtual void destroyAll() { flush(kDeleteDestroy); }
  // Destroys the element while it is still in the array, then removes it;
  // an index outside the elements is ignored.
  virtual void destroyAt(int index) { detachEntry(index, kDeleteDestroy); }
  virtual uint16_t count() const { return count_; }

  // The element at an index from 0 to count - 1; any other index is a
  // violated precondition.
  Object* at(int index) const;
  Object* operator[](int index) const { return at(index); }

  int capacity() const { return upperBound_ - lowerBound_ + 1; }
  uint16_t delta() const { return delta_; }
  int16_t lowerBound() const { return lowerBound_; }
  int16_t upperBound() const { return upperBound_; }
  int16_t lastIndex() const { return lastIndex_; }
  bool ownsElements() const { return ownsElements_; }

 protected:
  // Index of the first entry holding this very pointer, or -1.
  int addressIndex(const Object* element) const;
  // Makes room for needed entries: the capacity grows by whole deltas.
  void growTo(int needed);
  // Puts the element at the index (0 to count), moving later ones up.
  void insertEntry(int index, Object* element);
  // Takes the element at the index out and closes the gap.
  Object* takeEntry(int index);
  // Index of the first element equal to the argument (same class id), or -1.
  int findMemberIndex(const Object* element) const;
  bool isIndex(int index) const { return index >= 0 && index < count_; }
  Object* const* entries() const { return entries_.get(); }

 private:
  // A new entry block of exactly size entries, keeping the elements.
  void allocate(int size);
  bool shouldDestroy(DeleteMode mode) const;
  void setCount(int count);

  std::unique_ptr<Object*[]> entries_;
  uint16_t count_ = 0;
  uint16_t delta_;
  int16_t lowerBound_ = 0;
  int16_t upperBound_ = -1;
  int16_t lastIndex_ = -1;
  bool ownsElements_ = false;
};

}  // namespace plat
