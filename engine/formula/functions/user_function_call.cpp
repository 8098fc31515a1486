/*
 * Carries one formula call across the library interface and back. callUserFunction checks the
 * arguments against the function's record, links them as argument records, readies room for text
 * and array results, calls the function and turns what it left in the parameter block into a
 * FormulaValue. The blocks made on the way belong to a CallMemory that lives until
 * callUserFunction returns, so results are copied out before that. A failed call leaves the
 * caller's result untouched. queryUserFunctionLength makes no call: it only asks the size query
 * for a text length.
 */
#include "engine/formula/functions/user_function_call.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/formula/functions/user_function_registry.h"
#include "platform/keyboard/collation.h"
#include "platform/kernel/memory.h"

namespace {

// At 255 bytes the longest text that passes is 254 characters and a terminator. A longer argument
// is cut to that, a longer result is refused.
constexpr size_t kTextBuffer = UF_TEXT_BUFFER_SIZE;
constexpr uint16_t kMaxArrayResult = 255;  // the element count of an array value is 8-bit

// Every block a call makes, released together when the call ends.
class CallMemory {
 public:
  CallMemory() = default;
  // Not copyable, because two owners of the same list would free each block twice.
  CallMemory(const CallMemory&) = delete;
  CallMemory& operator=(const CallMemory&) = delete;
  ~CallMemory() {
    for (void* block : blocks_) plat::heapFree(block);
  }
  // Zero-filled; null when the heap refuses.
  void* allocate(size_t size) {
    // A size of zero still takes one byte, so an empty array gets a real pointer and null can only
    // mean that the heap refused.
    void* block = plat::heapAlloc(size ? size : 1);
    if (!block) return nullptr;
    // Later steps lean on the zero fill: textCopy gets its terminator from it, and a result buffer
    // the function never writes to reads back as an empty text.
    std::memset(block, 0, size ? size : 1);
    blocks_.push_back(block);
    return block;
  }
  // A 255-byte copy of the text, cut to fit with its terminator.
  char* textCopy(const std::string& text) {
    char* buffer = static_cast<char*>(allocate(kTextBuffer));
    // At most 254 bytes are copied, so a text of 300 bytes arrives as its first 254 and the last
    // byte of the buffer stays zero.
    if (buffer) std::memcpy(buffer, text.data(), std::min(text.size(), kTextBuffer - 1));
    return buffer;
  }

 private:
  // The pointers as they were allocated. The destructor goes by this list and not by the parameter
  // block, so a function that overwrites a pointer in its block does not change what is freed.
  std::vector<void*> blocks_;
};

// callUserFunction records the formula code error for Mismatch but nothing for NoMemory, so the
// two must not be mixed up.
enum class Outcome { Ok, Mismatch, NoMemory };

// The type code passed for a value of the cell kind under the argument code;
// 0 when the kind does not fit the code. `shape` is 0 for scalars, 1 for
// ranges, 2 for arrays, each with its own column of codes.
int16_t passedCode(int16_t kind, int16_t code, int shape) {
  // One row for each value kind, with the shape picking the column. A number array (shape 2) under
  // code 17 misses the exact code 15, matches the converted code 17 and is passed as 16; under
  // code 16 it does not fit at all.
  struct Row {
    int16_t kind;
    int16_t exact[3];      // the code that takes the kind as it is
    int16_t converted[3];  // the number=>currency code that takes it, or 0
    int16_t asPassed[3];   // what a converted value is passed as
  };
  static constexpr Row kRows[] = {
      {FormulaValue::kNumber, {1, 8, 15}, {3, 10, 17}, {2, 9, 16}},
      {FormulaValue::kCurrency, {2, 9, 16}, {3, 10, 17}, {2, 9, 16}},
      {FormulaValue::kBoolean, {5, 0, 19}, {0, 0, 0}, {0, 0, 0}},
      {FormulaValue::kDate, {6, 13, 20}, {0, 0, 0}, {0, 0, 0}},
      {FormulaValue::kString, {7, 14, 21}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Row& row : kRows) {
    if (row.kind != kind) continue;
    // The test against 0 keeps an empty table cell from matching a code of 0. A boolean range has
    // such a cell and so fits no code.
    if (row.exact[shape] != 0 && code == row.exact[shape]) return code;
    if (row.converted[shape] != 0 && code == row.converted[shape]) return row.asPassed[shape];
    return 0;
  }
  return 0;  // long integers and anything else never fit
}

// False has two causes, an unknown kind or a failed text copy. Both callers have ruled out unknown
// kinds beforehand, which is why they report false as NoMemory.
bool setScalar(UFValue& target, const FormulaValue& v, CallMemory& memory) {
  switch (v.kind) {
    case FormulaValue::kNumber:
    case FormulaValue::kCurrency: target.number = v.number; return true;
    case FormulaValue::kBoolean: target.boolean = static_cast<int16_t>(v.integer); return true;
    case FormulaValue::kDate: target.date = v.integer; return true;
    case FormulaValue::kString: target.text = memory.textCopy(v.text); return target.text != nullptr;
    default: return false;
  }
}

Outcome setRange(UserFunctionArgument& arg, const FormulaValue& v, CallMemory& memory) {
  // A range holds exactly two elements, low then high, and both must be of the declared kind,
  // since the switch below reads the bounds by that kind alone.
  if (v.elements.size() != 2 || v.elements[0].kind != v.elementKind || v.elements[1].kind != v.elementKind)
    return Outcome::Mismatch;
  const FormulaValue& low = v.elements[0];
  const FormulaValue& high = v.elements[1];
  switch (v.elementKind) {
    case FormulaValue::kNumber:
    case FormulaValue::kCurrency:
      arg.value.numberRange.low = low.number;
      arg.value.numberRange.high = high.number;
      return Outcome::Ok;
    case FormulaValue::kDate:
      arg.value.integerRange.low = low.integer;
      arg.value.integerRange.high = high.integer;
      return Outcome::Ok;
    case FormulaValue::kString:
      arg.value.textRange.low = memory.textCopy(low.text);
      arg.value.textRange.high = memory.textCopy(high.text);
      // Both copies are tried before the check. If one failed, the other is still released with
      // the call's memory.
      return arg.value.textRange.low && arg.value.textRange.high ? Outcome::Ok : Outcome::NoMemory;
    default: return Outcome::Mismatch;
  }
}

// Bytes one element takes in the packed storage of an array, used both when arguments are written
// and when results are read. 0 marks a kind that cannot be an array element.
size_t elementSize(int16_t kind) {
  switch (kind) {
    case FormulaValue::kNumber:
    case FormulaValue::kCurrency: return sizeof(double);
    case FormulaValue::kBoolean: return sizeof(int16_t);
    case FormulaValue::kDate: return sizeof(int32_t);
    case FormulaValue::kString: return sizeof(char*);
    default: return 0;
  }
}

// Packs the elements side by side without type marks, so element i starts at i times the element
// size: the third date (i = 2) lies at byte 8. For texts the storage holds pointers, each to a
// 255-byte copy of its own.
Outcome setArray(UserFunctionArgument& arg, const FormulaValue& v, CallMemory& memory) {
  if (v.elements.size() > UF_MAX_ARRAY_ARGUMENT) return Outcome::Mismatch;
  size_t size = elementSize(v.elementKind);
  if (size == 0) return Outcome::Mismatch;
  auto* storage = static_cast<unsigned char*>(memory.allocate(size * v.elements.size()));
  if (!storage) return Outcome::NoMemory;
  for (size_t i = 0; i < v.elements.size(); ++i) {
    const FormulaValue& e = v.elements[i];
    // The library knows only one type code for the whole array, so a single element of another
    // kind fails the call.
    if (e.kind != v.elementKind) return Outcome::Mismatch;
    UFValue one{};
    if (!setScalar(one, e, memory)) return Outcome::NoMemory;
    // Takes the leading bytes of the value, as many as the element kind occupies.
    std::memcpy(storage + i * size, one.bytes, size);
  }
  arg.elementCount = static_cast<uint16_t>(v.elements.size());
  arg.value.elements = storage;
  return Outcome::Ok;
}

// Fills one zeroed argument record. For ranges and arrays the element kind is what must fit the
// code. The passed code can differ from the declared one: a plain number under code 3 is passed as
// 2.
Outcome makeArgument(const FormulaValue& v, int16_t code, CallMemory& memory, UserFunctionArgument& arg) {
  arg.size = sizeof(UserFunctionArgument);
  int shape = v.kind == FormulaValue::kRange ? 1 : v.kind == FormulaValue::kArray ? 2 : 0;
  int16_t kind = shape == 0 ? v.kind : v.elementKind;
  int16_t passed = passedCode(kind, code, shape);
  if (passed == 0) return Outcome::Mismatch;
  arg.typeCode = static_cast<uint16_t>(passed);
  if (shape == 1) return setRange(arg, v, memory);
  if (shape == 2) return setArray(arg, v, memory);
  return setScalar(arg.value, v, memory) ? Outcome::Ok : Outcome::NoMemory;
}

// The arguments linked in source order; null first argument without any.
Outcome makeArguments(std::span<const FormulaValue> arguments, const UserFunction& record, CallMemory& memory,
                      UserFunctionArgument** first) {
  *first = nullptr;
  // Runs from the last argument to the first and puts each record in front of the list, so for a,
  // b, c it links c, then b before c, then a before b. argumentTypes is read without a check here;
  // callUserFunction has already matched the argument count to the record.
  for (size_t i = arguments.size(); i-- > 0;) {
    auto* arg = static_cast<UserFunctionArgument*>(memory.allocate(sizeof(UserFunctionArgument)));
    if (!arg) return Outcome::NoMemory;
    Outcome outcome = makeArgument(arguments[i], record.argumentTypes[i], memory, *arg);
    // The records linked so far stay with the call's memory, and the caller drops the list.
    if (outcome != Outcome::Ok) return outcome;
    arg->next = *first;
    *first = arg;
  }
  return Outcome::Ok;
}

bool isArrayResult(int16_t returnType) {
  // Relies on the array return codes being consecutive, from the string array to the currency
  // array.
  return returnType >= UF_RETURN_STRING_ARRAY && returnType <= UF_RETURN_CURRENCY_ARRAY;
}

// Meant for array return types only: whatever the four cases do not name is taken as currency.
int16_t arrayElementKind(int16_t returnType) {
  switch (returnType) {
    case UF_RETURN_STRING_ARRAY: return FormulaValue::kString;
    case UF_RETURN_NUMBER_ARRAY: return FormulaValue::kNumber;
    case UF_RETURN_DATE_ARRAY: return FormulaValue::kDate;
    case UF_RETURN_BOOLEAN_ARRAY: return FormulaValue::kBoolean;
    default: return FormulaValue::kCurrency;
  }
}

// The room an array result gets: the size query's answer when it accepted
// and its answer is a usable size, else 24 elements of up to 255 bytes.
struct ArrayRoom {
  uint16_t count = UF_PROPOSED_ARRAY_COUNT;
  uint16_t length = UF_TEXT_BUFFER_SIZE;
};

// Asks the library how much room its array result needs. The query starts with the proposed count
// and length, so a library that changes only one of them leaves the other valid.
ArrayRoom askArrayRoom(const UserFunction& record, UserFunctionParameterBlock& block) {
  ArrayRoom room;
  if (!record.sizeQuery) return room;
  UserFunctionSizeQuery query{};
  query.size = sizeof(UserFunctionSizeQuery);
  query.mode = UF_QUERY_ARRAY_SIZE;
  query.elementCount = room.count;
  query.length = room.length;
  query.parameterBlock = &block;
  if (record.sizeQuery(&query) != 0) return room;
  // Both answers are checked before either is used. A count of 300 with a good length discards the
  // length too and falls back to 24 elements of 255 bytes.
  if (query.elementCount < 1 || query.elementCount > kMaxArrayResult) return room;
  if (query.length < 1 || query.length > UF_TEXT_BUFFER_SIZE) return room;
  room.count = query.elementCount;
  room.length = query.length;
  return room;
}

// Makes the storage the function writes its elements into. A string array needs a table of
// pointers and one buffer for each; without a usable size answer that is 24 buffers of 255 bytes,
// 6120 bytes in all.
bool prepareArrayResult(const UserFunction& record, UserFunctionParameterBlock& block, CallMemory& memory,
                        ArrayRoom& room) {
  room = askArrayRoom(record, block);
  int16_t kind = arrayElementKind(record.returnType);
  void* storage = memory.allocate(elementSize(kind) * room.count);
  if (!storage) return false;
  if (kind == FormulaValue::kString) {
    auto* texts = static_cast<char**>(storage);
    for (uint16_t i = 0; i < room.count; ++i) {
      texts[i] = static_cast<char*>(memory.allocate(room.length));
      if (!texts[i]) return false;
    }
  }
  block.result.elements = storage;
  // Tells the function how many elements there is room for; after the call takeArray reads the
  // same field as the number delivered.
  block.elementCount = room.count;
  return true;
}

// Only texts and arrays need memory of their own. Numbers, dates, booleans and their ranges are
// written straight into the parameter block, so for them there is nothing to do.
bool prepareResult(const UserFunction& record, UserFunctionParameterBlock& block, CallMemory& memory,
                   ArrayRoom& room) {
  if (record.returnType == UF_RETURN_STRING) {
    block.result.text = static_cast<char*>(memory.allocate(kTextBuffer));
    return block.result.text != nullptr;
  }
  if (record.returnType == UF_RETURN_STRING_RANGE) {
    block.result.textRange.low = static_cast<char*>(memory.allocate(kTextBuffer));
    block.result.textRange.high = static_cast<char*>(memory.allocate(kTextBuffer));
    return block.result.textRange.low && block.result.textRange.high;
  }
  if (isArrayResult(record.returnType)) return prepareArrayResult(record, block, memory, room);
  return true;
}

// A text the library wrote into a buffer of `room` bytes, read no further
// than the buffer; 839 when it holds 255 or more characters (or fills the
// buffer without a terminator).
bool takeText(const char* buffer, size_t room, FormulaMessage& message, FormulaValue& out) {
  // A null pointer counts as an empty text. In a room of 20 bytes, 19 characters and a terminator
  // pass, while 20 bytes without a terminator give length 20, equal to the room, and are refused.
  size_t length = buffer ? strnlen(buffer, room) : 0;
  if (length >= UF_TEXT_BUFFER_SIZE || length == room) {
    message.record(kMsgStringResultTooLong);
    return false;
  }
  out = FormulaValue::ofString(std::string(buffer, length));
  return true;
}

bool takeArray(const UserFunction& record, const UserFunctionParameterBlock& block, const ArrayRoom& room,
               FormulaMessage& message, FormulaValue& out) {
  // A count raised past the room the library was given is cut to the room,
  // so nothing beyond the storage is read; no elements at all is no array.
  uint16_t given = block.elementCount;
  // With room for 24, a count of 30 is read as 24 and a count of 10 as 10.
  uint16_t count = std::min(given, room.count);
  if (count == 0) {
    message.record(kMsgFormulaCodeError);
    return false;
  }
  int16_t kind = arrayElementKind(record.returnType);
  const auto* storage = static_cast<const unsigned char*>(block.result.elements);
  std::vector<FormulaValue> elements;
  for (uint16_t i = 0; i < count; ++i) {
    UFValue one{};
    // Mirrors the packing in setArray: the bytes go back into a value whose member is then read by
    // the element kind.
    std::memcpy(one.bytes, storage + i * elementSize(kind), elementSize(kind));
    FormulaValue e;
    switch (kind) {
      case FormulaValue::kString:
        // One text that is too long fails the whole array, and out is not written.
        if (!takeText(one.text, room.length, message, e)) return false;
        break;
      case FormulaValue::kNumber: e = FormulaValue::ofNumber(one.number); break;
      case FormulaValue::kCurrency: e = FormulaValue::ofCurrency(one.number); break;
      case FormulaValue::kDate: e = FormulaValue::ofDate(one.date); break;
      default: e = FormulaValue::ofBoolean(one.boolean); break;
    }
    elements.push_back(std::move(e));
  }
  // The only write to out, reached once every element has been read.
  out = FormulaValue::ofArray(std::move(elements));
  return true;
}

// Reads the result by the record's return type, since the block itself carries no type. The texts
// are copied into the value, so it outlives the call's buffers. room matters for array results
// only.
bool takeResult(const UserFunction& record, const UserFunctionParameterBlock& block, const ArrayRoom& room,
                FormulaMessage& message, FormulaValue& out) {
  const UFValue& r = block.result;
  switch (record.returnType) {
    case UF_RETURN_STRING: return takeText(r.text, kTextBuffer, message, out);
    case UF_RETURN_NUMBER: out = FormulaValue::ofNumber(r.number); return true;
    case UF_RETURN_CURRENCY: out = FormulaValue::ofCurrency(r.number); return true;
    case UF_RETURN_DATE: out = FormulaValue::ofDate(r.date); return true;
    case UF_RETURN_BOOLEAN: out = FormulaValue::ofBoolean(r.boolean); return true;
    case UF_RETURN_DATE_RANGE:
      out = FormulaValue::ofRange(FormulaValue::ofDate(r.integerRange.low), FormulaValue::ofDate(r.integerRange.high));
      return true;
    case UF_RETURN_NUMBER_RANGE:
      out = FormulaValue::ofRange(FormulaValue::ofNumber(r.numberRange.low),
                                  FormulaValue::ofNumber(r.numberRange.high));
      return true;
    case UF_RETURN_CURRENCY_RANGE:
      // Currency bounds, as the function's declared type promises.
      out = FormulaValue::ofRange(FormulaValue::ofCurrency(r.numberRange.low),
                                  FormulaValue::ofCurrency(r.numberRange.high));
      return true;
    case UF_RETURN_STRING_RANGE: {
      FormulaValue low, high;
      // The bounds go into locals first, so a failure in the second leaves out unchanged.
      if (!takeText(r.textRange.low, kTextBuffer, message, low)) return false;
      if (!takeText(r.textRange.high, kTextBuffer, message, high)) return false;
      // Combined as "to" combines them: the lower text first.
      if (plat::compareAnsi(low.text.c_str(), high.text.c_str()) > 0) std::swap(low, high);
      out = FormulaValue::ofRange(std::move(low), std::move(high));
      return true;
    }
    default:
      if (isArrayResult(record.returnType)) return takeArray(record, block, room, message, out);
      message.record(kMsgFormulaCodeError);
      return false;
  }
}

}  // namespace

// The order matters: the arguments are linked before prepareResult, because the size query is
// handed the block and may look at them, and the result room must exist before the function runs.
bool callUserFunction(std::span<const FormulaValue> arguments, int16_t index, UFJobId jobId, FormulaValue& result,
                      FormulaMessage& message) {
  const UserFunction* record = getUserFunction(index);
  // The limit is tested before the cast to 16 bits, which would otherwise wrap: 65538 arguments
  // would look like 2. A record whose definition did not parse has no function and is refused here
  // too.
  if (!record || !record->function || arguments.size() > UF_MAX_ARGUMENTS ||
      static_cast<int16_t>(arguments.size()) != record->argumentCount) {
    message.record(kMsgFormulaCodeError);
    return false;
  }
  // Declared before the block is filled, and released only on return, after the result has been
  // copied or the error text fetched.
  CallMemory memory;
  UserFunctionParameterBlock block{};
  block.size = sizeof(UserFunctionParameterBlock);
  block.jobId = jobId;
  UserFunctionArgument* first = nullptr;
  Outcome outcome = makeArguments(arguments, *record, memory, &first);
  if (outcome == Outcome::Mismatch) message.record(kMsgFormulaCodeError);
  if (outcome != Outcome::Ok) return false;
  block.firstArgument = first;
  ArrayRoom room;
  if (!prepareResult(*record, block, memory, room)) return false;
  block.functionIndex = static_cast<uint16_t>(index);
  int16_t status = record->function(&block);
  if (status != UF_SUCCESS) {
    // The block is still alive here, so the library's error recovery can be given the same block
    // the function failed with.
    recordUserFunctionError(status, &block, index, message);
    return false;
  }
  return takeResult(*record, block, room, message, result);
}

void recordUserFunctionError(int16_t status, UserFunctionParameterBlock* block, int16_t index,
                             FormulaMessage& message) {
  // The first message wins, so an earlier error is not replaced by this one.
  if (!message.empty()) return;
  switch (status) {
    case UF_STRING_TOO_LONG: message.record(kMsgStringResultTooLong); return;
    case UF_DIVISION_BY_ZERO: message.record(kMsgDivisionByZero); return;
    case UF_ARRAY_SUBSCRIPT: message.record(kMsgArraySubscriptBad); return;
    case UF_STRING_SUBSCRIPT: message.record(kMsgStringSubscriptBad); return;
    // The only status that leaves the switch, because its text has to come from the library
    // itself.
    case UF_USER_ERROR: break;
    default: message.record(kMsgFormulaCodeError); return;
  }
  // The index runs across all libraries, so the one that defines the function must be found before
  // its recovery entry can be asked.
  const UserFunctionLibrary* library = libraryOfUserFunction(index);
  const char* text = nullptr;
  if (library && library->entries.errorRecovery) text = library->entries.errorRecovery(block, UF_USER_ERROR);
  // The library's text is taken no further than a text of the language can go.
  std::string copy = text ? std::string(text, strnlen(text, UF_TEXT_BUFFER_SIZE - 1)) : std::string();
  // Recorded even when the library has no recovery entry or returns null; the text is then empty.
  message.record(kMsgUserFunctionText, copy.c_str());
}

// No parameter block goes with this query, since no call is under way; the argument descriptions
// take its place. When it answers false, the length is not written.
bool queryUserFunctionLength(int16_t index, UserFunctionArgumentDescription* firstDescription, int16_t* length) {
  const UserFunction* record = getUserFunction(index);
  if (!record || !length) return false;
  if (record->returnType != UF_RETURN_STRING && record->returnType != UF_RETURN_STRING_RANGE &&
      record->returnType != UF_RETURN_STRING_ARRAY)
    return false;
  *length = UF_TEXT_BUFFER_SIZE;
  if (!record->sizeQuery) return true;
  UserFunctionSizeQuery query{};
  query.size = sizeof(UserFunctionSizeQuery);
  query.mode = UF_QUERY_STRING_LENGTH;
  query.firstDescription = firstDescription;
  // A nonzero answer means the entry declines, and the 255 set above stands.
  if (record->sizeQuery(&query) != 0) return true;
  // A reported 40 becomes the length; a reported 256 or more leaves it at 255.
  if (query.length < 256) *length = static_cast<int16_t>(query.length);
  return true;
}
