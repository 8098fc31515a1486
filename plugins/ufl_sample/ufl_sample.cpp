// A sample user function library. Its functions take and give every type a
// definition allows, fail with each status the engine knows, and report on
// the jobs the engine starts and ends. Numbers and currency amounts arrive
// and leave as doubles holding the value times 100.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ovqlpe/user_functions.h"

namespace {

using Block = UserFunctionParameterBlock;
using Argument = UserFunctionArgument;

constexpr size_t kTextRoom = UF_TEXT_BUFFER_SIZE;

// An id started twice is held twice, and UFEndJob removes one entry per call.
std::vector<UFJobId> gRunningJobs;
// Counts every UFEndJob call, even for an id that is not running; UFInitialize sets it back to
// zero.
int gEndedJobs = 0;
// UFErrorRecovery returns a pointer to this buffer, so its text lasts only until the next call.
char gErrorText[kTextRoom];

// Counts from zero along the linked list and gives null when the list is shorter. The functions
// below dereference the result directly, so n must stay below the number of arguments their
// definition declares.
const Argument* argumentAt(const Block* b, int n) {
  const Argument* a = b->firstArgument;
  while (a && n-- > 0) a = a->next;
  return a;
}
double number(const Block* b, int n) { return argumentAt(b, n)->value.number; }
const char* text(const Block* b, int n) { return argumentAt(b, n)->value.text; }
template <typename T>
T element(const Argument* a, int i) {
  T value;
  // The copy needs no alignment of the element storage. T has to match the array's type, because
  // it also sets the stride: double for numbers and currency, int32_t for dates, int16_t for
  // booleans, a pointer for texts.
  std::memcpy(&value, static_cast<const unsigned char*>(a->value.elements) + i * sizeof(T), sizeof(T));
  return value;
}
template <typename T>
void setElement(Block* b, int i, T value) {
  std::memcpy(static_cast<unsigned char*>(b->result.elements) + i * sizeof(T), &value, sizeof(T));
}
// The buffer must have kTextRoom bytes. Longer text is cut to kTextRoom - 1 bytes, and the
// terminator is written in either case.
void putText(char* buffer, const std::string& value) {
  std::snprintf(buffer, kTextRoom, "%s", value.c_str());
}
// Drops the hundredths by rounding down, not toward zero: 250 gives 2 and -150 gives -2.
double whole(double scaled) { return std::floor(scaled / 100); }

// Plain values.
int16_t Shout(Block* b) {
  std::string s = text(b, 0);
  // toupper is undefined for negative values other than EOF, which a plain char above 127 can be,
  // hence the unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  putText(b->result.text, s);
  return UF_SUCCESS;
}
// The length of Shout's result is the length of its argument, when known.
int16_t ShoutLength(UserFunctionSizeQuery* q) {
  // Returning 1 gives no answer and leaves q->length untouched; the description is read only once
  // it is known to exist.
  if (q->mode != UF_QUERY_STRING_LENGTH || !q->firstDescription || q->firstDescription->length < 0) return 1;
  q->length = static_cast<uint16_t>(q->firstDescription->length);
  return 0;
}
int16_t Twice(Block* b) {
  // Doubling a scaled value leaves it scaled: 150 becomes 300, that is 1.50 becomes 3.00.
  b->result.number = 2 * number(b, 0);
  return UF_SUCCESS;
}
int16_t AddTax(Block* b) {
  b->result.number = number(b, 0) + number(b, 1);
  return UF_SUCCESS;
}
int16_t NextDay(Block* b) {
  b->result.date = argumentAt(b, 0)->value.date + 1;
  return UF_SUCCESS;
}
int16_t Negate(Block* b) {
  b->result.boolean = argumentAt(b, 0)->value.boolean ? 0 : 1;
  return UF_SUCCESS;
}
int16_t Pi(Block* b) {
  // 3.14 in hundredths.
  b->result.number = 314;
  return UF_SUCCESS;
}
int16_t Pad(Block* b) {
  std::string s = text(b, 0);
  // The clamp comes before the cast because converting a negative double to size_t is undefined.
  // With "ab" and 600 the width is 6, so four asterisks follow; a text already that wide is left
  // as it is.
  size_t width = static_cast<size_t>(std::clamp(whole(number(b, 1)), 0.0, 254.0));
  if (s.size() < width) s.append(width - s.size(), '*');
  putText(b->result.text, s);
  return UF_SUCCESS;
}

// Ranges.
int16_t WeekOf(Block* b) {
  int32_t day = argumentAt(b, 0)->value.date;
  b->result.integerRange.low = day;
  // Both ends belong to the range, so adding 6 covers seven days.
  b->result.integerRange.high = day + 6;
  return UF_SUCCESS;
}
int16_t Around(Block* b) {
  b->result.numberRange.low = number(b, 0) - number(b, 1);
  b->result.numberRange.high = number(b, 0) + number(b, 1);
  return UF_SUCCESS;
}
int16_t Band(Block* b) {
  b->result.numberRange.low = number(b, 0);
  b->result.numberRange.high = 2 * number(b, 0);
  return UF_SUCCESS;
}
int16_t Span(Block* b) {
  putText(b->result.textRange.low, text(b, 0));
  putText(b->result.textRange.high, text(b, 1));
  return UF_SUCCESS;
}
int16_t Width(Block* b) {
  const Argument* a = argumentAt(b, 0);
  // The difference of two scaled ends is itself scaled, so one body serves the number and the
  // currency definitions.
  b->result.number = a->value.numberRange.high - a->value.numberRange.low;
  return UF_SUCCESS;
}
int16_t DaySpan(Block* b) {
  const Argument* a = argumentAt(b, 0);
  // Dates are plain day numbers, unlike numbers, so the difference still has to be scaled. A range
  // made by WeekOf gives 600, that is 6.00.
  b->result.number = 100.0 * (a->value.integerRange.high - a->value.integerRange.low);
  return UF_SUCCESS;
}
int16_t TextSpan(Block* b) {
  const Argument* a = argumentAt(b, 0);
  putText(b->result.text, std::string(a->value.textRange.low) + ".." + a->value.textRange.high);
  return UF_SUCCESS;
}
int16_t HasFlags(Block* b) {
  b->result.boolean = 1;
  return UF_SUCCESS;
}

// Arrays.
std::vector<std::string> wordsOf(const char* s) {
  std::vector<std::string> words;
  std::string current;
  // The loop has no condition so that the terminator also reaches the code below, which stores the
  // last word before leaving.
  for (const char* p = s; ; ++p) {
    if (*p && *p != ' ') {
      current += *p;
      continue;
    }
    // Leading, trailing and repeated blanks leave current empty and so add no word.
    if (!current.empty()) words.push_back(current);
    current.clear();
    if (!*p) break;
  }
  return words;
}
// Words asks for as many elements as its argument has words, each as long
// as the longest word.
int16_t WordsSize(UserFunctionSizeQuery* q) {
  if (q->mode != UF_QUERY_ARRAY_SIZE || !q->parameterBlock) return 1;
  std::vector<std::string> words = wordsOf(text(q->parameterBlock, 0));
  if (words.empty()) return 1;
  size_t longest = 0;
  for (const std::string& w : words) longest = std::max(longest, w.size());
  q->elementCount = static_cast<uint16_t>(words.size());
  // The extra one is for the terminator Words copies: "to be or" asks for 3 elements of length 3.
  q->length = static_cast<uint16_t>(longest + 1);
  return 0;
}
int16_t Words(Block* b) {
  std::vector<std::string> words = wordsOf(text(b, 0));
  // On entry elementCount is the room the engine gave; on return it is the number of elements
  // filled. The other array functions use it the same way.
  uint16_t count = static_cast<uint16_t>(std::min<size_t>(words.size(), b->elementCount));
  auto** texts = static_cast<char**>(b->result.elements);
  // strcpy checks no size, so each element needs the room WordsSize asked for.
  for (uint16_t i = 0; i < count; ++i) std::strcpy(texts[i], words[i].c_str());
  b->elementCount = count;
  return UF_SUCCESS;
}
int16_t Sequence(Block* b) {
  // The room in elementCount caps n, so no element is written past it. An argument of 300 gives n
  // = 3 and the elements 100, 200 and 300.
  int n = static_cast<int>(std::clamp(whole(number(b, 0)), 0.0, static_cast<double>(b->elementCount)));
  for (int i = 0; i < n; ++i) setElement<double>(b, i, 100.0 * (i + 1));
  b->elementCount = static_cast<uint16_t>(n);
  return UF_SUCCESS;
}
int16_t Days(Block* b) {
  const Argument* a = argumentAt(b, 0);
  // Both ends count, so days 10 to 12 give 3 elements. A range whose high end lies below its low
  // end comes out at zero or less and yields an empty array.
  int n = std::clamp(a->value.integerRange.high - a->value.integerRange.low + 1, 0, int{b->elementCount});
  for (int i = 0; i < n; ++i) setElement<int32_t>(b, i, a->value.integerRange.low + i);
  b->elementCount = static_cast<uint16_t>(n);
  return UF_SUCCESS;
}
int16_t Flags(Block* b) {
  const Argument* a = argumentAt(b, 0);
  // The shorter of the two arrays sets the count, so neither the read nor the write leaves its
  // array.
  int n = std::min<int>(a->elementCount, b->elementCount);
  for (int i = 0; i < n; ++i) setElement<int16_t>(b, i, element<int16_t>(a, i) ? 0 : 1);
  b->elementCount = static_cast<uint16_t>(n);
  return UF_SUCCESS;
}
int16_t Prices(Block* b) {
  const Argument* a = argumentAt(b, 0);
  int n = std::min<int>(a->elementCount, b->elementCount);
  // The amounts are already in hundredths and are copied without scaling.
  for (int i = 0; i < n; ++i) setElement<double>(b, i, element<double>(a, i));
  b->elementCount = static_cast<uint16_t>(n);
  return UF_SUCCESS;
}
int16_t SumNumbers(Block* b) {
  const Argument* a = argumentAt(b, 0);
  double sum = 0;
  // The elements are scaled, so their sum is too, and an empty array gives 0. This also serves
  // SumCurrency.
  for (int i = 0; i < a->elementCount; ++i) sum += element<double>(a, i);
  b->result.number = sum;
  return UF_SUCCESS;
}
int16_t CountDays(Block* b) {
  const Argument* a = argumentAt(b, 0);
  int n = 0;
  // Negative day numbers are passed over.
  for (int i = 0; i < a->elementCount; ++i) n += element<int32_t>(a, i) >= 0 ? 1 : 0;
  b->result.number = 100.0 * n;
  return UF_SUCCESS;
}
int16_t CountTrue(Block* b) {
  const Argument* a = argumentAt(b, 0);
  int n = 0;
  for (int i = 0; i < a->elementCount; ++i) n += element<int16_t>(a, i) ? 1 : 0;
  b->result.number = 100.0 * n;
  return UF_SUCCESS;
}
int16_t JoinWords(Block* b) {
  const Argument* a = argumentAt(b, 0);
  std::string joined;
  // Each element is a pointer to a text, not the text itself. The blank goes before every word but
  // the first.
  for (int i = 0; i < a->elementCount; ++i) joined += (i ? " " : "") + std::string(element<const char*>(a, i));
  putText(b->result.text, joined);
  return UF_SUCCESS;
}

// Failures.
int16_t TooLong(Block*) { return UF_STRING_TOO_LONG; }
int16_t Divide(Block* b) {
  if (number(b, 1) == 0) return UF_DIVISION_BY_ZERO;
  // Dividing two scaled values cancels the factor of 100, so it is put back: 700 by 200 gives 350,
  // that is 3.50.
  b->result.number = 100 * number(b, 0) / number(b, 1);
  return UF_SUCCESS;
}
int16_t Pick(Block* b) {
  const Argument* a = argumentAt(b, 0);
  double at = whole(number(b, 1));
  // Positions count from 1 and fractions are dropped first: 250 picks the second element, 50
  // becomes 0 and is refused. An empty array refuses every position.
  if (at < 1 || at > a->elementCount) return UF_ARRAY_SUBSCRIPT;
  b->result.number = element<double>(a, static_cast<int>(at) - 1);
  return UF_SUCCESS;
}
int16_t Letter(Block* b) {
  std::string s = text(b, 0);
  double at = whole(number(b, 1));
  // Counts from 1 as Pick does; an empty text refuses every position.
  if (at < 1 || at > static_cast<double>(s.size())) return UF_STRING_SUBSCRIPT;
  putText(b->result.text, std::string(1, s[static_cast<size_t>(at) - 1]));
  return UF_SUCCESS;
}
int16_t Fail(Block*) { return UF_USER_ERROR; }
int16_t Broken(Block*) { return 7; }

// Results that overstep what the engine gave.
// Fill(n) writes n letters, and no terminator when they fill the buffer.
int16_t Fill(Block* b) {
  size_t n = static_cast<size_t>(std::clamp(whole(number(b, 0)), 0.0, static_cast<double>(kTextRoom)));
  std::memset(b->result.text, 'x', n);
  return UF_SUCCESS;
}
int16_t Overfill(Block* b) {
  // These writes stay within the given room; it is the count reported below that does not depend
  // on it.
  for (int i = 0; i < b->elementCount; ++i) setElement<double>(b, i, 100.0 * i);
  b->elementCount = 200;
  return UF_SUCCESS;
}
int16_t NoElements(Block* b) {
  b->elementCount = 0;
  return UF_SUCCESS;
}

// Jobs.
int16_t InJob(Block* b) {
  UFJobId job = b->jobId;  // a copy: the record is packed
  b->result.boolean = std::find(gRunningJobs.begin(), gRunningJobs.end(), job) != gRunningJobs.end() ? 1 : 0;
  return UF_SUCCESS;
}
int16_t JobsEnded(Block* b) {
  b->result.number = 100.0 * gEndedJobs;
  return UF_SUCCESS;
}

// Each row pairs a definition with its function and, where the result's size depends on the
// argument, a function that answers size queries. makeTexts takes the names from these strings, so
// examples and templates follow the row order. The null row ends the list.
const UFFunctionDefinition kDefinitions[] = {
    {"string Shout(string)", Shout, ShoutLength},
    {"number Twice(number)", Twice, nullptr},
    {"currency AddTax(number=>currency, currency)", AddTax, nullptr},
    {"date NextDay(date)", NextDay, nullptr},
    {"boolean Negate(boolean)", Negate, nullptr},
    {"number Pi", Pi, nullptr},
    {"string Pad(string, number=>currency)", Pad, nullptr},
    {"range(date) WeekOf(date)", WeekOf, nullptr},
    {"range(number) Around(number, number)", Around, nullptr},
    {"range(currency) Band(currency)", Band, nullptr},
    {"range(string) Span(string, string)", Span, nullptr},
    {"number Width(range(number))", Width, nullptr},
    {"number CurrencyWidth(range(currency))", Width, nullptr},
    {"currency AnyWidth(range(number=>currency))", Width, nullptr},
    {"number DaySpan(range(date))", DaySpan, nullptr},
    {"string TextSpan(range(string))", TextSpan, nullptr},
    {"boolean HasFlags(range(boolean))", HasFlags, nullptr},
    {"array(string) Words(string)", Words, WordsSize},
    {"array(number) Sequence(number)", Sequence, nullptr},
    {"array(date) Days(range(date))", Days, nullptr},
    {"array(boolean) Flags(array(boolean))", Flags, nullptr},
    {"array(currency) Prices(array(number=>currency))", Prices, nullptr},
    {"number SumNumbers(array(number))", SumNumbers, nullptr},
    {"currency SumCurrency(array(currency))", SumNumbers, nullptr},
    {"number CountDays(array(date))", CountDays, nullptr},
    {"number CountTrue(array(boolean))", CountTrue, nullptr},
    {"string JoinWords(array(string))", JoinWords, nullptr},
    {"string TooLong()", TooLong, nullptr},
    {"number Divide(number, number)", Divide, nullptr},
    {"number Pick(array(number), number)", Pick, nullptr},
    {"string Letter(string, number)", Letter, nullptr},
    {"number Fail(string)", Fail, nullptr},
    {"number Broken()", Broken, nullptr},
    {"string Fill(number)", Fill, nullptr},
    {"array(number) Overfill()", Overfill, nullptr},
    {"array(number) NoElements()", NoElements, nullptr},
    {"boolean InJob()", InJob, nullptr},
    {"number JobsEnded()", JobsEnded, nullptr},
    {nullptr, nullptr, nullptr},
};
// Leaves out the null row, from which makeTexts could not build a string.
constexpr size_t kFunctionCount = sizeof kDefinitions / sizeof kDefinitions[0] - 1;

// One example and one template per function: its name, with and without the
// parentheses of a call.
struct Texts {
  // The strings own the characters that the pointer vectors refer to, so they must not change
  // while the pointers are in use.
  std::vector<std::string> examples, templates;
  std::vector<const char*> examplePointers, templatePointers;
};
Texts gTexts;

void makeTexts() {
  gTexts = Texts{};
  for (size_t i = 0; i < kFunctionCount; ++i) {
    std::string definition = kDefinitions[i].definition;
    // Every definition here is "type Name(...)" with one blank after the type.
    size_t nameStart = definition.find(' ') + 1;
    // Without a parenthesis find gives npos, and substr then takes the rest: "number Pi" yields
    // "Pi".
    std::string name = definition.substr(nameStart, definition.find('(', nameStart) - nameStart);
    gTexts.examples.push_back(name);
    gTexts.templates.push_back(name + "()");
  }
  // The pointers are taken in a second pass because a growing vector moves its strings, which can
  // change what c_str returns.
  for (size_t i = 0; i < kFunctionCount; ++i) {
    gTexts.examplePointers.push_back(gTexts.examples[i].c_str());
    gTexts.templatePointers.push_back(gTexts.templates[i].c_str());
  }
  // The null pointers end the lists, as the null row ends kDefinitions.
  gTexts.examplePointers.push_back(nullptr);
  gTexts.templatePointers.push_back(nullptr);
}

UFListHeader gExamples, gTemplates, gDefinitionList;

}  // namespace

extern "C" {

UF_EXPORT void UFInitialize(void) {
  gRunningJobs.clear();
  gEndedJobs = 0;
  makeTexts();
  // The headers store raw pointers into gTexts, so they are filled only after makeTexts has
  // finished both vectors.
  gExamples = {sizeof(UFListHeader), gTexts.examplePointers.data()};
  gTemplates = {sizeof(UFListHeader), gTexts.templatePointers.data()};
  gDefinitionList = {sizeof(UFListHeader), kDefinitions};
}
UF_EXPORT void UFTerminate(void) {
  gRunningJobs.clear();
  // This frees the texts gExamples and gTemplates point at, so those two lists may be read again
  // only after another UFInitialize. The definitions are static and stay.
  gTexts = Texts{};
}
UF_EXPORT uint16_t UFGetVersion(void) { return 0x0100; }
UF_EXPORT const UFListHeader* UFGetFunctionExamples(void) { return &gExamples; }
UF_EXPORT const UFListHeader* UFGetFunctionTemplates(void) { return &gTemplates; }
UF_EXPORT const UFListHeader* UFGetFunctionDefStrings(void) { return &gDefinitionList; }
UF_EXPORT const char* UFErrorRecovery(UserFunctionParameterBlock* block, int16_t status) {
  const char* what = block && block->firstArgument ? block->firstArgument->value.text : "";
  std::snprintf(gErrorText, sizeof gErrorText, "Sample failure %d: %s", status, what ? what : "");
  return gErrorText;
}
UF_EXPORT void UFStartJob(UFJobId jobId) { gRunningJobs.push_back(jobId); }
UF_EXPORT void UFEndJob(UFJobId jobId) {
  auto found = std::find(gRunningJobs.begin(), gRunningJobs.end(), jobId);
  if (found != gRunningJobs.end()) gRunningJobs.erase(found);
  ++gEndedJobs;
}

}  // extern "C"
