/*
 * Tests the container classes from their foundations up: the precondition check that aborts, the
 * shared error object that stands for a missing result, then Array and SortedArray. Searches
 * report failure through that error object or through kNotFound, while broken rules end the
 * process, which the tests observe in a child process. The arrays hold pointers to String objects
 * on each test's stack, declared before the array so that they outlive it. Contents are compared
 * as one comma-separated text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classlib/array.h"
#include "platform/classlib/array_iterator.h"
#include "platform/classlib/error.h"
#include "platform/classlib/precondition.h"
#include "platform/classlib/sorted_array.h"
#include "platform/classlib/string_object.h"

namespace {

using plat::Array;
using plat::Object;
using plat::SortedArray;
using plat::String;

// Casts each element without a check, so the array may hold nothing but String objects. An empty
// array gives an empty text.
std::string texts(const Array& array) {
  std::string out;
  for (int i = 0; i < array.count(); ++i) {
    if (i > 0) out += ',';
    out += static_cast<const String*>(array.at(i))->text();
  }
  return out;
}

TEST(Precondition, ViolationPrintsTheConditionAndAborts) {
  // The threadsafe style runs the test binary again for each death check instead of only forking
  // the running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(plat::preconditionViolated("index < count", "array.cpp", 42),
               "^Precondition violated: index < count, file array\\.cpp, line 42\n");
  int count = 0;
  // The macro supplies the condition's text, file and line itself; the pattern takes any line
  // number, so that edits above do not break it.
  EXPECT_DEATH(OVQ_PRECONDITION(count > 0),
               "Precondition violated: count > 0, file .*classlib_test\\.cpp, line [0-9]+");
  OVQ_PRECONDITION(count == 0);  // a kept precondition costs nothing
}

TEST(ErrorObject, OneSharedObjectStandsForNoObject) {
  Object* error = Object::errorObject();
  EXPECT_EQ(error, &plat::Error::instance());
  EXPECT_EQ(error->isA(), plat::kErrorClass);
  EXPECT_TRUE(plat::isErrorObject(error));
  // Must have no effect on the shared object, which is why it is fetched and asked for its class
  // again below.
  plat::destroyObject(error);  // never destroyed
  plat::destroyObject(nullptr);
  EXPECT_EQ(Object::errorObject()->isA(), plat::kErrorClass);

  String text("x");
  // A plain object offers itself to the callback: 0 rejects it and gives the error object, 1
  // accepts it and gives the object.
  EXPECT_EQ(text.firstThat([](Object*, void*) { return 0; }, nullptr), error);
  EXPECT_EQ(text.lastThat([](Object*, void*) { return 1; }, nullptr), &text);
}

TEST(Array, GrowsByWholeDeltasAndFindsMembersByEquality) {
  String a("a"), b("b"), c("c"), otherB("b");
  // Room for 2, growing by 3: the third add does not fit, so the capacity becomes 2 + 3 = 5.
  Array array(2, 3);
  EXPECT_EQ(array.capacity(), 2);
  EXPECT_EQ(array.upperBound(), 1);
  array.add(&a);
  array.add(&b);
  array.add(&c);
  EXPECT_EQ(array.capacity(), 5);
  EXPECT_EQ(texts(array), "a,b,c");
  EXPECT_EQ(array.findMember(&otherB), &b);  // equal, not the same object
  EXPECT_TRUE(array.hasMember(&otherB));
  String absent("z");
  EXPECT_TRUE(plat::isErrorObject(array.findMember(&absent)));
  EXPECT_FALSE(array.hasMember(nullptr));

  int visited = 0;
  array.forEach([](Object*, void* n) { ++*static_cast<int*>(n); }, &visited);
  EXPECT_EQ(visited, 3);
  auto notA = [](Object* o, void*) { return static_cast<String*>(o)->text() != "a" ? 1 : 0; };
  EXPECT_EQ(array.firstThat(notA, nullptr), &b);
  EXPECT_EQ(array.lastThat(notA, nullptr), &c);

  std::string walked;
  for (auto it = array.initIterator(); it->valid(); it->next()) {
    walked += static_cast<String*>(it->current())->text();
  }
  EXPECT_EQ(walked, "abc");

  // Removes the element equal to the argument, here b, and closes the gap; b itself lives on in
  // the test.
  array.detachMember(&otherB);
  EXPECT_EQ(texts(array), "a,c");
  // The hash is the sum over the remaining elements: 97 + 99 = 196.
  EXPECT_EQ(array.hashValue(), uint16_t{'a' + 'c'});
  array.flush();
  EXPECT_TRUE(array.isEmpty());
  EXPECT_EQ(array.lastIndex(), -1);
  EXPECT_FALSE(array.ownsElements());
}

TEST(Array, EqualArraysHaveTheSameBoundsAndEqualElements) {
  String a1("a"), a2("a"), b("b");
  // wider gets an element equal to left's, so its larger bounds alone make it unequal.
  Array left(4, 4), right(4, 4), wider(8, 4);
  left.add(&a1);
  right.add(&a2);
  wider.add(&a1);
  EXPECT_TRUE(left.isEqual(right));
  EXPECT_FALSE(left.isEqual(wider));
  right.add(&b);
  EXPECT_FALSE(left.isEqual(right));
  EXPECT_FALSE(left.isEqual(a1));
}

TEST(SortedArray, KeepsStringsInByteOrder) {
  String z("z"), e("\xE9"), a("a"), a2("a");
  SortedArray sorted(1, 1);
  for (String* s : {&z, &e, &a, &a2}) sorted.add(s);
  // As unsigned, 0xE9 is 233 and follows z at 122; as signed it would be -23 and come before a.
  EXPECT_EQ(texts(sorted), "a,a,z,\xE9");  // bytes compare as unsigned
  EXPECT_EQ(sorted.at(1), &a2);             // equal ones in the order added
  EXPECT_EQ(sorted.find(&z), 2);
  String missing("m");
  EXPECT_EQ(sorted.find(&missing), SortedArray::kNotFound);
  EXPECT_EQ(sorted.find(nullptr), SortedArray::kNotFound);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Placing an element by index could break the order, so it is refused. The abort happens in the
  // child, and sorted stays as it was here.
  EXPECT_DEATH(sorted.addAt(&missing, 0), "Precondition violated");
  EXPECT_DEATH(sorted.add(Object::errorObject()), "Precondition violated");
}

}  // namespace
