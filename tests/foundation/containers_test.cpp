/*
 * Pins down how the pointer containers treat indexes, order, growth and ownership. Elements are
 * Items, which record their birth and death in globals, or Keys, which sort by value and carry a
 * tag to tell equals apart. Tests compare the contents as strings built by names() and labels(),
 * and the order of destruction through deathLog. Containers do not own their elements unless told
 * to destroy them, with KeyedValueList the exception, so tests detach what they still hold. The
 * fixture's TearDown then deletes the surviving Items and resets the shared state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/huge_sorted_array.h"
#include "engine/foundation/keyed_value_list.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/pointer_table.h"
#include "engine/foundation/sorted_pointer_array.h"
#include "engine/foundation/unique_pointer_array.h"
#include "platform/kernel/memory.h"

namespace {

// Items that know whether they are alive, and can report where they stand
// at the moment they are destroyed.
class Item;
// Holds the address of each Item from its constructor to its destructor. Tests ask it about
// pointers that may be dead, which works because the address is just compared and not followed.
std::set<const Item*> liveItems;
// Called from ~Item with the dying object, and its text is appended to the name in deathLog. When
// empty, the name is logged alone.
std::function<std::string(const plat::Object*)> deathWitness;
std::string deathLog;

class Item : public LinkedObject {
 public:
  explicit Item(std::string name) : name_(std::move(name)) { liveItems.insert(this); }
  // The item leaves liveItems first, so the witness, and any deletion it sets off, already finds
  // it gone.
  ~Item() override {
    liveItems.erase(this);
    // The witness runs before this entry is appended. An item destroyed by the witness is
    // therefore logged ahead of the one whose destructor called it.
    deathLog += name_ + (deathWitness ? deathWitness(this) : std::string()) + " ";
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

bool alive(const Item* item) { return liveItems.count(item) != 0; }

// A sortable element: ordered by value, equal by value, tagged to tell
// equal ones apart.
class Key : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 60001;
  Key(int value, std::string tag = "") : value_(value), tag_(std::move(tag)) {}
  plat::ClassId isA() const override { return kClassId; }
  bool isSortable() const override { return true; }
  // The cast is unchecked, so the other object has to be a Key.
  bool isEqual(const plat::Object& other) const override {
    return static_cast<const Key&>(other).value_ == value_;
  }
  // The tag plays no part in the order. Keys of equal value are less than neither of each other,
  // and their place depends on when they were added.
  bool isLessThan(const plat::Object& other) const override {
    return value_ < static_cast<const Key&>(other).value_;
  }
  // Value and tag together, as in "5a", so a label string shows both the order and which of the
  // equals stands where.
  std::string label() const { return std::to_string(value_) + tag_; }

 private:
  int value_;
  std::string tag_;
};

// A null element appears as "-". The others are cast unchecked and have to be Items.
template <typename Container>
std::string names(const Container& array) {
  std::string out;
  for (int i = 0; i < array.count(); ++i) {
    const plat::Object* element = array.at(i);
    out += element == nullptr ? "-" : static_cast<const Item*>(element)->name();
  }
  return out;
}

// Takes Keys without null entries, since each element is followed for its label.
template <typename Container>
std::string labels(const Container& array) {
  std::string out;
  for (int i = 0; i < array.count(); ++i) {
    if (i > 0) out += ' ';
    out += static_cast<const Key*>(array.at(i))->label();
  }
  return out;
}

class Containers : public ::testing::Test {
 protected:
  void TearDown() override {
    // Undone first, so that a failure a test left armed does not strike in the clean-up or in the
    // next test.
    plat::setAllocationFailure(-1);
    // Dropped before anything is deleted: the witnesses capture a test's local variables by
    // reference, and these are gone by now.
    deathWitness = nullptr;
    deathLog.clear();
    while (!liveItems.empty()) delete *liveItems.begin();
    // Cleared again because the deletions above have written to the log. That loop ends because
    // each destructor takes its item out of liveItems.
    deathLog.clear();
    ObjectLinkRegistry::reset();
  }
  // No container owns the new item. A test destroys it through an operation, or TearDown deletes
  // it.
  Item* item(const std::string& name) { return new Item(name); }
};

// ---------------------------------------------------------------------------
// Indexes outside the elements change nothing; those inside do what the
// operation says.

struct IndexCase {
  // The operation gets an array holding a, b, c and a separate item d. The last two fields are the
  // names left in the array and the names destroyed.
  const char* name;
  std::function<void(PointerArray&, Item* extra)> op;
  const char* contents;
  const char* destroyed;
};

const IndexCase kIndexCases[] = {
    {"addAt count appends", [](PointerArray& a, Item* d) { a.addAt(d, 3); }, "abcd", ""},
    {"addAt above count", [](PointerArray& a, Item* d) { a.addAt(d, 4); }, "abc", ""},
    {"addAt negative", [](PointerArray& a, Item* d) { a.addAt(d, -1); }, "abc", ""},
    {"addAt 0 inserts first", [](PointerArray& a, Item* d) { a.addAt(d, 0); }, "dabc", ""},
    {"addAt 65536 does not wrap to 0", [](PointerArray& a, Item* d) { a.addAt(d, 65536); }, "abc", ""},
    {"detachAt count", [](PointerArray& a, Item*) { a.detachAt(3); }, "abc", ""},
    {"destroyAt count", [](PointerArray& a, Item*) { a.destroyAt(3); }, "abc", ""},
    {"removeAt count, destroy", [](PointerArray& a, Item*) { a.removeAt(3, true); }, "abc", ""},
    {"removeAt -1, destroy", [](PointerArray& a, Item*) { a.removeAt(-1, true); }, "abc", ""},
    {"detachEntry count, destroy", [](PointerArray& a, Item*) { a.detachEntry(3, plat::kDeleteDestroy); },
     "abc", ""},
    {"remove absent, destroy", [](PointerArray& a, Item* d) { a.remove(d, true); }, "abc", ""},
    {"detach absent", [](PointerArray& a, Item* d) { a.detach(d); }, "abc", ""},
    {"detachAt 0", [](PointerArray& a, Item*) { a.detachAt(0); }, "bc", ""},
    {"destroyAt 1", [](PointerArray& a, Item*) { a.destroyAt(1); }, "ac", "b"},
    {"removeAt 2, destroy", [](PointerArray& a, Item*) { a.removeAt(2, true); }, "ab", "c"},
    {"detachMember by equality of a LinkedObject is identity",
     [](PointerArray& a, Item* d) {
       // d is not in the array, so the first call changes nothing even though destruction is asked
       // for. The second finds a by its address and destroys it.
       a.detachMember(d, plat::kDeleteDestroy);
       a.detachMember(a.at(0), plat::kDeleteDestroy);
     },
     "bc", "a"},
};

TEST_F(Containers, PointerArrayIndexesOutsideTheElementsChangeNothing) {
  for (const IndexCase& c : kIndexCases) {
    SCOPED_TRACE(c.name);
    // The clean-up of the case before has logged its deletions.
    deathLog.clear();
    // Room for two elements, so adding the third also makes the array grow.
    PointerArray array(2, 8);
    for (const char* name : {"a", "b", "c"}) array.add(item(name));
    Item* extra = item("d");
    c.op(array, extra);
    EXPECT_EQ(names(array), c.contents);
    // Each log entry ends in a space, so "b" is expected as "b ", while an empty expectation stays
    // empty.
    EXPECT_EQ(deathLog, c.destroyed + std::string(*c.destroyed ? " " : ""));
    EXPECT_EQ(array.lastIndex(), array.count() - 1);
    // The items leave the array before they are deleted, so it does not go on holding dead
    // pointers. The loop also deletes d if the operation did not add it.
    array.detachAll();
    while (!liveItems.empty()) delete *liveItems.begin();
  }
}

TEST_F(Containers, ElementAccessOutsideTheElementsIsAViolatedPrecondition) {
  // In this style the death test's child process runs the test binary anew rather than going on
  // from a fork, which is more dependable when threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PointerArray array(8, 8);
  // The array has room for 8 but holds one element, so at(1) lies within the capacity and still
  // has to fail. The count is the limit.
  array.add(nullptr);
  EXPECT_EQ(array.at(0), nullptr);  // a null element counts
  EXPECT_DEATH(array.at(1), "Precondition violated: .*, file .*array\\.cpp, line [0-9]+");
  EXPECT_DEATH(array.at(-1), "Precondition violated");
  HugeSortedArray huge(4);
  EXPECT_DEATH(huge.at(0), "Precondition violated: .*huge_sorted_array\\.cpp");
}

TEST_F(Containers, SortedArraysOutsideTheirElements) {
  SortedPointerArray sorted;
  // The key lives on the stack, so no call here may destroy it. The destroying calls below use an
  // index or an object outside the array, and a wrong hit would delete a local variable.
  Key five(5);
  EXPECT_EQ(sorted.find(&five), SortedPointerArray::kNotFound);
  // Fixes the constant's value. It differs from the -1 that indexOf gives for an absent element.
  EXPECT_EQ(sorted.find(&five), int16_t{-32768});
  EXPECT_EQ(sorted.indexOf(&five), -1);
  sorted.add(&five);
  EXPECT_EQ(sorted.find(plat::Object::errorObject()), SortedPointerArray::kNotFound);
  sorted.destroyAt(1);
  sorted.remove(plat::Object::errorObject(), true);
  EXPECT_EQ(sorted.count(), 1);
  sorted.detachAll();

  HugeSortedArray huge(4);
  EXPECT_EQ(huge.find(&five), nullptr);
  EXPECT_EQ(huge.indexOf(&five), -1);
  EXPECT_EQ(huge.indexOf(nullptr), -1);  // unused entries are null, but no elements
  ASSERT_TRUE(huge.insert(&five));
  huge.removeAt(-1, true);
  huge.removeAt(1, true);
  huge.remove(nullptr, true);
  huge.remove(plat::Object::errorObject(), true);
  EXPECT_EQ(huge.count(), 1);
  EXPECT_EQ(huge.find(plat::Object::errorObject()), nullptr);
  // Detaching empties the array without destroying the key.
  huge.detach(&five);
  EXPECT_TRUE(huge.isEmpty());
}

// ---------------------------------------------------------------------------
// Destruction.

TEST_F(Containers, DestroyAllTakesEachElementOutBeforeDestroyingIt) {
  // Each dying element reports its index in the list and the list's count.
  PointerArray list;
  // The index and count are read at the moment of death, so "a@-1/2" says that a was already out
  // of the list and two elements remained.
  deathWitness = [&](const plat::Object* self) {
    return "@" + std::to_string(list.indexOf(self)) + "/" + std::to_string(list.count());
  };
  for (const char* name : {"a", "b", "c"}) list.add(item(name));
  list.destroyAll();
  EXPECT_EQ(deathLog, "a@-1/2 b@-1/1 c@-1/0 ");

  // destroyAt destroys while the element is still in the list.
  deathLog.clear();
  for (const char* name : {"a", "b"}) list.add(item(name));
  list.destroyAt(0);
  // Index 0 and count 2 show that the element still held its place while its destructor ran.
  EXPECT_EQ(deathLog, "a@0/2 ");
  list.destroyAll();

  // flush(2) of the library array does the same as destroyAll.
  deathLog.clear();
  for (const char* name : {"x", "y"}) list.add(item(name));
  list.flush(plat::kDeleteDestroy);
  EXPECT_EQ(deathLog, "x@-1/1 y@-1/0 ");
}

TEST_F(Containers, DestroyAllCopesWithADestructorThatDestroysAnotherElement) {
  // a's destructor destroys c, which its owner also kept in the list.
  PointerArray list;
  Item* c = nullptr;
  // Captures c by reference, so the lambda sees the value assigned after the items are added.
  deathWitness = [&](const plat::Object* self) {
    // When a dies it is already out of the list, which holds b and c. This destroys c, logged
    // before a, and leaves b as the one element to go on with. A loop over a count taken at the
    // start would run past the end.
    if (static_cast<const Item*>(self)->name() == "a") list.remove(c, true);
    return std::string();
  };
  for (const char* name : {"a", "b", "c"}) list.add(item(name));
  c = static_cast<Item*>(list.at(2));
  list.destroyAll();
  EXPECT_EQ(deathLog, "c a b ");
  EXPECT_TRUE(liveItems.empty());
}

// Each container ends with its block while still holding elements. In the one-line blocks with a
// local key, the key is declared last and so is gone before the array's own destructor runs.
TEST_F(Containers, ContainersNeverDestroyTheirElementsOnTheirOwn) {
  Item* a = item("a");
  Item* b = item("b");
  { PointerArray list; list.add(a); list.add(b); }
  { SortedPointerArray sorted; Key k(1); sorted.add(&k); }
  { UniquePointerArray unique; unique.add(a); }
  { HugeSortedArray huge(1); Key k(1); huge.insert(&k); }
  {
    PointerTable table(2, 2);
    // Both calls use the same cell, so the second displaces a, which has to stay alive.
    table.setAt(a, 0, 1);
    table.setAt(b, 0, 1);  // a is detached, not destroyed
    EXPECT_EQ(table.at(0, 1), b);
    EXPECT_TRUE(alive(a));
  }
  EXPECT_TRUE(alive(a));
  EXPECT_TRUE(alive(b));
  EXPECT_EQ(deathLog, "");
}

// ---------------------------------------------------------------------------
// Sorted containers.

TEST_F(Containers, EqualKeysKeepTheOrderTheyWereAddedIn) {
  // The unique pointers own the keys, so the containers must let go of them without destroying
  // them.
  std::vector<std::unique_ptr<Key>> keys;
  for (auto [value, tag] : std::vector<std::pair<int, const char*>>{
           {5, "a"}, {3, "b"}, {5, "c"}, {7, "d"}, {5, "e"}, {3, "f"}, {1, "g"}}) {
    keys.push_back(std::make_unique<Key>(value, tag));
  }
  const char* expected = "1g 3b 3f 5a 5c 5e 7d";

  // Both start with room for two, so the order also has to survive growth during the seven
  // insertions.
  SortedPointerArray sorted(2, 8);
  HugeSortedArray huge(2);
  for (auto& key : keys) {
    sorted.add(key.get());
    ASSERT_TRUE(huge.insert(key.get()));
  }
  EXPECT_EQ(labels(sorted), expected);
  EXPECT_EQ(labels(huge), expected);

  Key probe(5);
  // The elements at 3, 4 and 5 are 5a, 5c and 5e. The search may land on any of them, so the test
  // fixes just the range.
  ASSERT_GE(sorted.find(&probe), 3);
  EXPECT_LE(sorted.find(&probe), 5);
  EXPECT_EQ(static_cast<Key*>(huge.find(&probe))->label().substr(0, 1), "5");
  Key absent(4);
  EXPECT_EQ(sorted.find(&absent), SortedPointerArray::kNotFound);
  EXPECT_EQ(huge.find(&absent), nullptr);

  // Removing by equality takes the first equal element; by address exactly it.
  sorted.remove(&probe, false);
  EXPECT_EQ(labels(sorted), "1g 3b 3f 5c 5e 7d");
  // keys[4] is 5e. Its equals 5a and 5c come earlier in the array and have to stay, which shows
  // that the address decides.
  huge.detach(keys[4].get());
  EXPECT_EQ(labels(huge), "1g 3b 3f 5a 5c 7d");

  SortedPointerArray copy;
  copy.assign(sorted);
  EXPECT_EQ(labels(copy), labels(sorted));
  copy.detachAll();
  sorted.detachAll();
  huge.detachAll();
}

// An initial size of 0 or less becomes a capacity of 1. From there ten insertions double it
// through 2, 4 and 8 to 16. 40000 doubles to 80000, while 100000 grows by 65536 to 165536. At
// 65536 both rules give 131072.
struct GrowthCase {
  int32_t initial;
  int32_t inserts;
  int32_t capacity;
};

TEST_F(Containers, HugeSortedArrayGrowsByDoublingThenBy65536) {
  const GrowthCase cases[] = {
      {0, 0, 1},      {-5, 0, 1},      {0, 1, 1},          {0, 2, 2},
      {0, 3, 4},      {0, 10, 16},     {65536, 65536, 65536}, {65536, 65537, 131072},
      {40000, 40001, 80000}, {100000, 100001, 165536},
  };
  std::vector<std::unique_ptr<Key>> keys;
  // Made once for all cases and enough for the largest. The values ascend, so each insertion goes
  // to the end.
  for (int i = 0; i < 100001; ++i) keys.push_back(std::make_unique<Key>(i));
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.initial) + " + " + std::to_string(c.inserts));
    HugeSortedArray huge(c.initial);
    for (int32_t i = 0; i < c.inserts; ++i) ASSERT_TRUE(huge.insert(keys[i].get()));
    EXPECT_EQ(huge.capacity(), c.capacity);
    EXPECT_EQ(huge.count(), c.inserts);
    EXPECT_EQ(huge.lastIndex(), c.inserts - 1);
    // With no elements the index would be -1, which violates at()'s precondition.
    if (c.inserts > 0) {
      EXPECT_EQ(huge.at(c.inserts - 1), keys[c.inserts - 1].get());
    }
    // The keys are used again by the next case.
    huge.detachAll();
  }
}

TEST_F(Containers, HugeSortedArrayThatCannotGrowRefusesTheInsert) {
  Key one(1), two(2), three(3);
  HugeSortedArray huge(2);
  ASSERT_TRUE(huge.insert(&two));
  ASSERT_TRUE(huge.insert(&three));
  // Makes the next allocation fail. The array is full, so the insertion needs one, and it has to
  // leave capacity, order and contents as they were.
  plat::setAllocationFailure(0);
  EXPECT_FALSE(huge.insert(&one));
  EXPECT_EQ(huge.capacity(), 2);
  EXPECT_EQ(labels(huge), "2 3");
  EXPECT_TRUE(huge.insert(&one));  // the failure was one-shot
  EXPECT_EQ(labels(huge), "1 2 3");
  huge.detachAll();

  // Here the failure strikes in the constructor, which leaves a capacity of 0. The insertion after
  // it is refused too, although the one-shot failure is already used up.
  plat::setAllocationFailure(0);
  HugeSortedArray empty(8);
  EXPECT_EQ(empty.capacity(), 0);
  EXPECT_FALSE(empty.insert(&one));
  EXPECT_TRUE(empty.isEmpty());
}

TEST_F(Containers, HugeSortedArrayDestroysInIndexOrder) {
  class Mortal : public Key {
   public:
    using Key::Key;
    // The Key part outlives this destructor body, so label() can still be called here.
    ~Mortal() override { deathLog += label() + " "; }
  };
  HugeSortedArray huge(1);
  for (int value : {3, 1, 2}) huge.insert(new Mortal(value));
  // Sorted, the elements are 1, 2, 3, so index 1 is the key 2. The rest then die as 1 and 3, not
  // in the order 3, 1 of their insertion.
  huge.destroyAt(1);
  EXPECT_EQ(deathLog, "2 ");
  huge.destroyAll();
  EXPECT_EQ(deathLog, "2 1 3 ");
  EXPECT_TRUE(huge.isEmpty());
}

// ---------------------------------------------------------------------------
// Unique arrays, copies, keyed values, tables.

TEST_F(Containers, UniquePointerArrayAddSkipsAnObjectItHolds) {
  Item* a = item("a");
  Item* b = item("b");
  UniquePointerArray unique;
  unique.add(a);
  unique.add(b);
  // a is already held, so this changes nothing and its first position stays.
  unique.add(a);
  EXPECT_EQ(names(unique), "ab");
  unique.addAt(a, 0);  // addAt does not check
  EXPECT_EQ(names(unique), "aab");
  EXPECT_EQ(unique.isA(), 6959);
  unique.detachAll();
}

TEST_F(Containers, CopiesShareTheElements) {
  PointerArray source(8, 8);
  for (const char* name : {"a", "b", "c"}) source.add(item(name));
  PointerArray copy(source);
  // The copy takes the source's count as its capacity, 3, and not its 8. The next addition grows
  // it by the source's delta of 8, giving 11.
  EXPECT_EQ(copy.capacity(), 3);
  EXPECT_EQ(names(copy), "abc");
  EXPECT_TRUE(copy.at(0) == source.at(0));
  copy.add(item("d"));  // grows by the delta
  EXPECT_EQ(copy.capacity(), 11);

  PointerArray target(1, 8);
  target.add(item("x"));
  target.assign(source);
  EXPECT_EQ(names(target), "abc");
  PointerArray& same = target;
  // A copy that emptied the target before reading the source would lose the elements here.
  target = same;  // assigning an array to itself keeps it
  EXPECT_EQ(names(target), "abc");
  PointerArray empty(0, 8);
  PointerArray emptyCopy(empty);
  // The source has no elements, yet the copy's capacity is at least 1.
  EXPECT_EQ(emptyCopy.capacity(), 1);
  // The three arrays share their elements, so each lets go of them without destroying any.
  target.detachAll();
  copy.detachAll();
  source.detachAll();
}

// Unlike the pointer arrays, this list destroys its values: when one is replaced, when its entry
// is removed and when the list itself is deleted.
TEST_F(Containers, KeyedValueListSetReplacesAndDestroysThePreviousValue) {
  Item* first = item("first");
  Item* second = item("second");
  auto* list = new KeyedValueList();
  list->set(7, first);
  list->set(7, second);  // the replaced value is destroyed, not leaked
  EXPECT_EQ(list->count(), 1);
  EXPECT_FALSE(alive(first));
  EXPECT_EQ(list->get(7), second);
  // Destroying the old value without comparing it first would leave the entry pointing at a dead
  // object.
  list->set(7, second);  // the same object stays
  EXPECT_TRUE(alive(second));

  Item* other = item("other");
  list->set(-1, other);
  // A null value still makes an entry and counts. get() returns null for a missing key as well, so
  // find() with its error object is the way to tell the two apart.
  list->set(8, nullptr);
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->get(9), nullptr);
  EXPECT_TRUE(plat::isErrorObject(list->find(9)));
  ASSERT_FALSE(plat::isErrorObject(list->find(-1)));
  // The key -1 hashes to its low 16 bits, 0xFFFF.
  EXPECT_EQ(static_cast<KeyedValue*>(list->find(-1))->hashValue(), 0xFFFF);

  list->remove(7);  // the entry and its value
  EXPECT_FALSE(alive(second));
  // The key is gone by now, and removing it again has no effect.
  list->remove(7);
  EXPECT_EQ(list->count(), 2);
  delete list;  // destroys the remaining entries and their values
  EXPECT_FALSE(alive(other));
  // In order: first when it was replaced, second when its entry was removed, other when the list
  // was deleted. The null value under key 8 logs nothing.
  EXPECT_EQ(deathLog, "first second other ");
}

TEST_F(Containers, PointerTableShape) {
  Item* a = item("a");
  Item* b = item("b");
  PointerTable table(2, 3);
  EXPECT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.columnCount(), 3);
  table.setAt(a, 1, 2);
  // The new row goes in front and moves a from row 1 to row 2. The column inserted below likewise
  // moves it from column 2 to column 3.
  EXPECT_TRUE(table.insertRow(0));
  EXPECT_EQ(table.at(2, 2), a);
  EXPECT_EQ(table.at(0, 2), nullptr);
  EXPECT_TRUE(table.insertColumn(0));
  EXPECT_EQ(table.columnCount(), 4);
  EXPECT_EQ(table.at(2, 3), a);
  table.removeColumn(3);  // detached, not destroyed
  EXPECT_TRUE(alive(a));
  EXPECT_EQ(table.columnCount(), 3);
  EXPECT_FALSE(table.insertRow(5));  // beyond the rows: nothing, and no row leaks
  EXPECT_EQ(table.rowCount(), 3);

  // b is in the last of the three rows, so removing that row has to detach it and leave it alive.
  // Row 7 does not exist and is ignored.
  table.setAt(b, 2, 1);
  table.removeRow(2);
  table.removeRow(7);
  EXPECT_TRUE(alive(b));
  // Removing row 0 twice takes the two rows that are left, as the second one moves up to index 0.
  table.removeRow(0);
  table.removeRow(0);
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(table.columnCount(), 3);  // remembered for the next row
  EXPECT_TRUE(table.insertRow(0));
  EXPECT_EQ(table.columnCount(), 3);

  // The new row cannot be allocated, so the insertion is refused and the table keeps its single
  // row.
  plat::setAllocationFailure(0);
  EXPECT_FALSE(table.insertRow(0));
  EXPECT_EQ(table.rowCount(), 1);
}

}  // namespace
