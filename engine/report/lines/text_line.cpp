/*
 * Edits, lays out, measures and saves one line of components. An edit finds its place with locate,
 * splits a run when the place lies inside it, changes the component array, makes stale offsets and
 * metrics unknown and tells the section. updateComponentOffsets later fills in offsets and widths
 * from left to right, and the height and ascent getters call computeMetrics when a value they need
 * is unknown. The array owns the components, and the editing code counts on its last entry being
 * the line end.
 */
#include "engine/report/lines/text_line.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/message_box.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/layout_messages.h"
#include "engine/report/lines/line_end_component.h"
#include "engine/report/lines/tab_component.h"
#include "engine/report/lines/text_run_component.h"
#include "engine/report/sections/section.h"
#include "platform/classlib/array.h"

namespace {

bool sameLook(const EmbeddedComponent* component, const LogicalFont* font, plat::ColorRef color) {
  return component->hasFont(font) && component->getTextColor() == color;
}

int16_t endOf(const EmbeddedComponent* component, int16_t start) {
  return static_cast<int16_t>(start + component->getLength());
}

}  // namespace

TextLine::TextLine(LogicalFont* font, plat::ColorRef color, Section* section) : section_(section) {
  resetPositions();
  // Added at once, since isEmpty takes a count of 1 to mean that only the line end is there.
  components_.add(new LineEndComponent(font, color, this));
}

TextLine::~TextLine() { components_.destroyAll(); }

// Null for an index outside the array. getLineEnd relies on this: a line without components makes
// it ask for index -1.
EmbeddedComponent* TextLine::component(int16_t index) const {
  if (index < 0 || index >= components_.count()) return nullptr;
  return static_cast<EmbeddedComponent*>(components_.at(index));
}

int16_t TextLine::getLineIndex() const { return section_ ? section_->indexOfLine(this) : -1; }

int16_t TextLine::isEmpty() const {
  if (components_.count() == 0) {
    showErrorMessage(kMessageLineEndMissing);
    return 1;
  }
  return components_.count() == 1 ? 1 : 0;
}

int16_t TextLine::getTextLength() const {
  // Summed in 32 bits and cut to the limit before it is narrowed to 16 bits.
  int32_t length = 0;
  int16_t n = getNComponents();
  for (int16_t i = 0; i < n; ++i) {
    EmbeddedComponent* c = component(i);
    if (c && !(i == n - 1 && c->isLineEnd())) length += c->getLength();
  }
  return static_cast<int16_t>(std::min<int32_t>(length, kMaxTextLength));
}

int16_t TextLine::getNComponents() const { return static_cast<int16_t>(components_.count()); }

// With components spanning 0 to 300 and 300 to 500, x = 300 finds the first and x = 400 the
// second. An x of 900, past them all, still returns 1 with the second, because found keeps the
// last component looked at. The line end is found only in an empty line.
int16_t TextLine::componentAtX(int16_t x, EmbeddedComponent*& found, int16_t& index, int16_t& start) const {
  found = nullptr;
  index = 0;
  start = 0;
  if (isEmpty()) {
    found = getLineEnd();
    return found ? 1 : 0;
  }
  int16_t position = 0;
  int16_t last = static_cast<int16_t>(getNComponents() - 1);
  for (int16_t i = 0; i < last; ++i) {
    EmbeddedComponent* c = component(i);
    int16_t offset = 0, width = 0;
    if (!c->getOffset(kDisplayDevice, offset) || !c->getWidth(kDisplayDevice, width)) return 0;
    found = c;
    index = i;
    start = position;
    if (offset + width >= x) return 1;
    position = endOf(c, position);
  }
  return 1;
}

int16_t TextLine::componentAt(int16_t index, EmbeddedComponent*& found, int16_t& start) const {
  found = component(index);
  start = 0;
  if (!found) return 0;
  for (int16_t i = 0; i < index; ++i) start = endOf(component(i), start);
  return 1;
}

// With runs of 3 and 4 characters, position 3 finds the first run, 4 the second (start 3) and 8
// the line end (start 7); beyond that the result is 0. To get the component that holds the
// character after a position, callers therefore ask for position + 1.
int16_t TextLine::locate(int16_t position, EmbeddedComponent*& found, int16_t& index, int16_t& start) const {
  found = nullptr;
  index = 0;
  start = 0;
  if (components_.count() == 0) {
    showErrorMessage(kMessageLineEndMissing);
    return 0;
  }
  int16_t running = 0;
  for (int16_t i = 0; i < getNComponents(); ++i) {
    EmbeddedComponent* c = component(i);
    if (running + c->getLength() >= position) {
      found = c;
      index = i;
      start = running;
      return 1;
    }
    running = endOf(c, running);
  }
  return 0;
}

EmbeddedComponent* TextLine::getLineEnd() const {
  EmbeddedComponent* last = component(static_cast<int16_t>(getNComponents() - 1));
  if (last && last->isLineEnd()) return last;
  showErrorMessage(kMessageLineEndMissing);
  return nullptr;
}

void TextLine::carryToLineEnd(LogicalFont* font, plat::ColorRef color) {
  EmbeddedComponent* end = getLineEnd();
  if (!end) return;
  end->setFont(font, 1);
  end->setTextColor(color);
}

// Adds up the lengths itself, since getTextLength is cut to the limit and would hide an excess.
// The last component, the line end, is left out of the length but counts as an array entry.
bool TextLine::hasRoomFor(int32_t count, int32_t length) const {
  int32_t total = 0;
  for (int16_t i = 0; i + 1 < getNComponents(); ++i) total += component(i)->getLength();
  return components_.count() + count <= plat::Array::kMaxEntries && total + length <= kMaxTextLength;
}

// Changes the array only: making offsets and metrics unknown and calling lineChanged are left to
// the caller, as is deleting the component when the result is 0.
int16_t TextLine::insertComponent(int16_t index, EmbeddedComponent* c) {
  if (!c || index < 0 || index > components_.count()) return 0;
  if (components_.count() >= plat::Array::kMaxEntries) return 0;
  components_.addAt(c, index);
  return 1;
}

// The caller owns the component from here on and has to hand it to another line or delete it.
EmbeddedComponent* TextLine::detachComponent(int16_t index) {
  EmbeddedComponent* c = component(index);
  if (c) components_.detachAt(index);
  return c;
}

int16_t TextLine::insertChar(int16_t position, char character, LogicalFont* font, plat::ColorRef color) {
  return insertChars(position, &character, 1, font, color);
}

int16_t TextLine::insertString(int16_t position, const char* text, LogicalFont* font, plat::ColorRef color) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > static_cast<size_t>(kMaxTextLength)) return 0;
  return insertChars(position, text, static_cast<int16_t>(length), font, color);
}

// Take runs "abc" and "def" in different looks. Typing at 3 in the look of "def" goes to the front
// of "def", although locate names "abc". Typing at 3 in a third look makes a new run between them,
// and typing at 2 in that look splits "abc" into "ab" and "c" around the new run.
int16_t TextLine::insertChars(int16_t position, const char* characters, int16_t count, LogicalFont* font,
                              plat::ColorRef color) {
  // A position past the text would put the new run after the line end.
  if (position < 0 || position > getTextLength() || count < 0) return 0;
  // A split and a new run at the most.
  if (!hasRoomFor(2, count)) return 0;
  EmbeddedComponent* c = nullptr;
  int16_t i = 0, s = 0;
  if (!locate(position, c, i, s)) return 0;
  int16_t n = getNComponents();
  // The characters will be the last of the line, so the line end takes their look.
  if (c->isLineEnd() || (i == n - 2 && position == endOf(c, s))) carryToLineEnd(font, color);

  EmbeddedComponent* target = nullptr;
  // Skipped when a component other than a run starts at the position, as at the start of the line;
  // the new run then goes in front of it.
  if (c->isTextRun() || position != s) {
    if (c->isTextRun() && (sameLook(c, font, color) || position < endOf(c, s))) {
      target = c;
    } else {
      // The position is the end of this component, so the next one, which starts there, is tried
      // as the target.
      s = endOf(c, s);
      ++i;
      EmbeddedComponent* next = component(i);
      if (next && next->isTextRun()) target = next;
    }
  }
  if (target && !sameLook(target, font, color)) {
    // Only a position inside the run needs a split. At its start the new run goes in at index i,
    // before it.
    if (position > s) {
      if (!splitRun(i, static_cast<int16_t>(position - s))) return 0;
      s = position;
      ++i;
    }
    target = nullptr;
  }
  bool made = false;
  if (!target) {
    target = new TextRunComponent(font, color, this);
    if (!insertComponent(i, target)) {
      delete target;
      return 0;
    }
    made = true;
    // A new run may bring in another font, which can change the line's ascent and descent. Typing
    // into a run of the same look cannot, so the metrics are kept then.
    invalidateMetrics();
  }
  if (!static_cast<TextRunComponent*>(target)->insertChars(static_cast<int16_t>(position - s), characters, count)) {
    // A run made for the characters does not stay behind empty.
    if (made) deleteComponent(i);
    return 0;
  }
  // The component typed into still starts where it did; those after it are shifted.
  invalidateOffsetsFrom(static_cast<int16_t>(i + 1));
  lineChanged();
  return 1;
}

// Deleting 1 to 7 from "abc", "def" and "ghi" cuts the first run to "a" and the last to "hi", and
// destroys the middle one whole. Only runs can be cut; other components go whole.
int16_t TextLine::deleteChars(int16_t from, int16_t to) {
  // The line end cannot be deleted.
  to = std::min(to, getTextLength());
  if (from < 0) from = 0;
  if (from >= to) return 1;
  EmbeddedComponent *c1 = nullptr, *c2 = nullptr;
  int16_t i1 = 0, s1 = 0, i2 = 0, s2 = 0;
  // from + 1 finds the component holding the first deleted character, not one that merely ends at
  // from.
  if (!locate(static_cast<int16_t>(from + 1), c1, i1, s1)) return 0;
  if (c1->isLineEnd()) return 1;
  if (!locate(to, c2, i2, s2)) return 0;
  int16_t n = getNComponents();
  // When the end of the text goes, the line end takes the look of the first deleted character.
  // This has to come before the deletions, which may destroy c1.
  if (i2 == n - 2 && to == endOf(c2, s2)) carryToLineEnd(c1->getFont(), c1->getTextColor());

  // first to end - 1 are the components deleted whole. In the example above first is 1 and end is
  // 2; a range inside a single run leaves first >= end, so nothing is destroyed and the run is
  // only cut.
  int16_t first = from > s1 ? static_cast<int16_t>(i1 + 1) : i1;
  int16_t end = to == endOf(c2, s2) ? static_cast<int16_t>(i2 + 1) : i2;
  if (i1 == i2) {
    if (first >= end && c1->isTextRun()) {
      static_cast<TextRunComponent*>(c1)->deleteChars(static_cast<int16_t>(from - s1), static_cast<int16_t>(to - s1));
    }
  } else {
    if (first > i1 && c1->isTextRun()) {
      static_cast<TextRunComponent*>(c1)->deleteChars(static_cast<int16_t>(from - s1), c1->getLength());
    }
    if (end == i2 && c2->isTextRun()) {
      static_cast<TextRunComponent*>(c2)->deleteChars(0, static_cast<int16_t>(to - s2));
    }
  }
  // From the back, so that the indexes still to be deleted stay valid.
  for (int16_t k = static_cast<int16_t>(end - 1); k >= first; --k) deleteComponent(k);
  invalidateMetrics();
  // The components at first - 1 and first are now neighbours and may share a look.
  if (first > 0) mergeRuns(static_cast<int16_t>(first - 1));
  invalidateOffsetsFrom(first);
  lineChanged();
  return 1;
}

// Room is asked for two components, as a split adds one besides the tab. Unlike insertChars, this
// leaves the look of the line end as it is.
int16_t TextLine::insertTab(int16_t position, LogicalFont* font, plat::ColorRef color) {
  if (position < 0 || position > getTextLength() || !hasRoomFor(2, 1)) return 0;
  EmbeddedComponent* c = nullptr;
  int16_t i = 0, s = 0;
  if (!locate(position, c, i, s)) return 0;
  int16_t at = 0;
  // True only at the start of the line, since locate gives a boundary to the earlier component;
  // the tab then goes in front.
  if (position == s) {
    at = i;
  } else if (position == endOf(c, s)) {
    at = static_cast<int16_t>(i + 1);
  } else if (c->isTextRun()) {
    if (!splitRun(i, static_cast<int16_t>(position - s))) return 0;
    at = static_cast<int16_t>(i + 1);
  } else {
    return 0;
  }
  auto* tab = new TabComponent(font, color, this);
  if (!insertComponent(at, tab)) {
    delete tab;
    return 0;
  }
  // The tab's font counts in the line's ascent and descent.
  invalidateMetrics();
  invalidateOffsetsFrom(static_cast<int16_t>(at + 1));
  lineChanged();
  return 1;
}

int16_t TextLine::moveTail(int16_t position, TextLine* other) {
  if (!other || other == this) return 0;
  if (isEmpty()) return 1;
  EmbeddedComponent* c = nullptr;
  int16_t i = 0, s = 0;
  if (!locate(position, c, i, s)) return 0;
  // Taken before the move, because the component may go to the other line.
  LogicalFont* font = c->getFont();
  plat::ColorRef color = c->getTextColor();
  int16_t k = 0;
  if (s >= position) {
    k = i;
  } else if (position >= endOf(c, s)) {
    k = static_cast<int16_t>(i + 1);
  } else {
    if (!splitRun(i, static_cast<int16_t>(position - s))) return 0;
    k = static_cast<int16_t>(i + 1);
  }
  // Index of the last component before the line end, which stays here. It is read after the split,
  // which may have added a component.
  int16_t last = static_cast<int16_t>(getNComponents() - 2);
  int32_t moved = last - k + 1;
  int32_t movedLength = 0;
  for (int16_t j = k; j <= last; ++j) movedLength += component(j)->getLength();
  // The other line takes every moved component or none.
  if (moved > 0 && !other->hasRoomFor(moved, movedLength)) return 0;
  // Taking the last one first and putting each at index 0 keeps the order: of A, B, C, first C
  // goes over, then B before it, then A.
  for (int16_t j = last; j >= k; --j) {
    EmbeddedComponent* m = detachComponent(j);
    m->setOwnerLine(other);
    other->insertComponent(0, m);
  }
  EmbeddedComponent* end = getLineEnd();
  // The line end now follows other components, or none, so its old offset no longer holds.
  if (end) end->resetOffsets();
  carryToLineEnd(font, color);
  lineChanged();
  return 1;
}

// Room is checked before anything moves, so a refusal leaves both lines unchanged. Afterwards the
// other line holds only its line end, while this line keeps its own line end and that one's look.
int16_t TextLine::joinLine(TextLine* other) {
  if (!other || other == this) return 0;
  bool hadText = !isEmpty();
  bool otherHasText = !other->isEmpty();
  // Noted before the move: it is the last component of the old text, and the first one taken lands
  // right after it.
  int16_t lastText = static_cast<int16_t>(getNComponents() - 2);
  int32_t taking = other->getNComponents() - 1;
  if (taking > 0 && !hasRoomFor(taking, other->getTextLength())) return 0;
  while (other->getNComponents() > 1) {
    EmbeddedComponent* m = other->detachComponent(0);
    m->setOwnerLine(this);
    insertComponent(static_cast<int16_t>(getNComponents() - 1), m);
  }
  if (hadText && otherHasText) mergeRuns(lastText);
  lineChanged();
  return 1;
}

// The component keeps its own offset. One that is not in the array is ignored.
void TextLine::componentChanged(EmbeddedComponent* c) {
  int16_t index = components_.indexOf(c);
  if (index < 0) return;
  invalidateOffsetsFrom(static_cast<int16_t>(index + 1));
}

// Applying a look to 2 to 4 of "abcdef" splits at 4, then at 2, and changes only "cd" of "ab",
// "cd", "ef". first and last bound the components to change; an end component that already has the
// look is left out of them.
int16_t TextLine::applyFontToRange(int16_t from, int16_t to, LogicalFont* font, plat::ColorRef color) {
  int16_t length = getTextLength();
  to = std::min(to, length);
  if (from < 0) from = 0;
  if (to < from) return 1;
  if (from == to) {
    // With no characters to change, only an empty range at the end of the text has an effect: it
    // sets the look in which typing goes on.
    if (from == length) carryToLineEnd(font, color);
    return 1;
  }
  EmbeddedComponent *c1 = nullptr, *c2 = nullptr;
  int16_t i1 = 0, s1 = 0, i2 = 0, s2 = 0;
  if (!locate(static_cast<int16_t>(from + 1), c1, i1, s1) || !locate(to, c2, i2, s2)) return 0;
  if (c1->isLineEnd()) {
    carryToLineEnd(font, color);
    return 1;
  }
  int16_t last = static_cast<int16_t>(i2 - 1);
  if (!sameLook(c2, font, color) && to != s2) {
    // The far end is split first, so that i1 stays valid. The original run keeps the front half,
    // so c1 still points to the right component when both ends lie in one run.
    if (to < endOf(c2, s2)) {
      if (!c2->isTextRun() || !splitRun(i2, static_cast<int16_t>(to - s2))) return 0;
    }
    last = i2;
  }
  int16_t first = static_cast<int16_t>(i1 + 1);
  if (!sameLook(c1, font, color)) {
    if (s1 < from) {
      if (!c1->isTextRun() || !splitRun(i1, static_cast<int16_t>(from - s1))) return 0;
      // The split put a new component before the last one to change, moving it up by one.
      ++last;
    } else {
      first = i1;
    }
  }
  // Going from right to left, each component is joined with the one after it, which already has
  // its final look, and the lower indexes stay valid.
  for (int16_t k = last; k >= first; --k) {
    EmbeddedComponent* c = component(k);
    c->setFont(font, 1);
    c->setTextColor(color);
    if (k != getNComponents() - 2) {
      mergeRuns(k);
    } else {
      carryToLineEnd(font, color);
    }
  }
  // Joining with the run before is tidying, not part of the result: runs
  // that differ stay apart and the range still has its font.
  if (last >= first && first > 0) mergeRuns(static_cast<int16_t>(first - 1));
  return 1;
}

// Forgets where the line lies and its metrics, but not the offsets and widths of its components;
// invalidateAll also resets the layout of those.
void TextLine::resetPositions() {
  resetLineOffsets();
  invalidateMetrics();
}

void TextLine::invalidateAll() {
  resetPositions();
  for (int16_t i = 0; i < getNComponents(); ++i) component(i)->invalidateLayout();
}

void TextLine::resetLineOffsets() {
  for (DeviceMetrics& m : metrics_) m.lineOffset = kUnknownMetric;
}

int16_t TextLine::getLineOffset(int16_t device, int16_t& value) const {
  value = isLayoutDevice(device) ? metrics_[device].lineOffset : kUnknownMetric;
  return value != kUnknownMetric ? 1 : 0;
}

void TextLine::setLineOffset(int16_t device, int16_t value) {
  if (isLayoutDevice(device)) metrics_[device].lineOffset = value;
}

// Each height passes through uint16_t so that a negative one cannot spread its sign into the other
// word. Heights 240 and 250 give 0x00FA00F0.
uint32_t TextLine::getHeights() {
  return static_cast<uint16_t>(getHeight(kDisplayDevice)) |
         (static_cast<uint32_t>(static_cast<uint16_t>(getHeight(kPrinterDevice))) << 16);
}

// The ascent is tested along with the wanted value. The value can still be unknown afterwards, as
// computeMetrics leaves it so for a line without a line end.
TextLine::DeviceMetrics* TextLine::knownMetrics(int16_t device, int16_t DeviceMetrics::*value) {
  if (!isLayoutDevice(device)) return nullptr;
  DeviceMetrics& m = metrics_[device];
  if (m.ascent == kUnknownMetric || m.*value == kUnknownMetric) computeMetrics(device);
  return &m;
}

int16_t TextLine::getHeight(int16_t device) {
  DeviceMetrics* m = knownMetrics(device, &DeviceMetrics::descent);
  if (!m) return 0;
  // A fixed height holds for both devices.
  if (heightMode_ != kNaturalHeight) return fixedHeight_;
  return static_cast<int16_t>(m->ascent + m->descent);
}

int16_t TextLine::getAscent(int16_t device) {
  DeviceMetrics* m = knownMetrics(device, &DeviceMetrics::ascent);
  if (!m) return 0;
  if (heightMode_ == kFixedHeightFixedAscent) return fixedAscent_;
  if (heightMode_ == kFixedHeightBaselineAtDescent) {
    // knownMetrics looked only at the ascent, so the descent is checked here before it is used:
    // height 300 and descent 60 put the baseline at 240.
    if (m->descent == kUnknownMetric) computeMetrics(device);
    return static_cast<int16_t>(fixedHeight_ - m->descent);
  }
  return m->ascent;
}

int16_t TextLine::getFontAscent(int16_t device) {
  DeviceMetrics* m = knownMetrics(device, &DeviceMetrics::fontAscent);
  return m ? m->fontAscent : 0;
}

int16_t TextLine::getFontDescent(int16_t device) {
  DeviceMetrics* m = knownMetrics(device, &DeviceMetrics::fontDescent);
  return m ? m->fontDescent : 0;
}

// The cached metrics stay natural and the mode is applied when they are read, so none of them has
// to be made unknown here.
int16_t TextLine::setLineHeight(int16_t height, int16_t ascent) {
  if (height <= 0) {
    heightMode_ = kNaturalHeight;
    fixedHeight_ = 0;
    fixedAscent_ = 0;
    return 1;
  }
  fixedHeight_ = height;
  fixedAscent_ = ascent;
  if (ascent <= 0) {
    heightMode_ = kFixedHeightBaselineAtDescent;
  } else if (ascent < height) {
    heightMode_ = kFixedHeightFixedAscent;
  } else {
    heightMode_ = kFixedHeightNaturalAscent;
  }
  return 1;
}

// lineOffset is left as it is: it says where the line lies, not how high it is.
void TextLine::invalidateMetrics() {
  for (DeviceMetrics& m : metrics_) {
    m.ascent = kUnknownMetric;
    m.descent = kUnknownMetric;
    m.fontAscent = kUnknownMetric;
    m.fontDescent = kUnknownMetric;
  }
}

void TextLine::lineChanged() {
  if (section_) section_->lineChanged();
}

// For 2 to 5 of "abc" and "def", the first run gets 2 and -1, the second 0 and 2, where -1 stands
// for the component's end. Text already appended stays in the block when a later component fails.
int16_t TextLine::appendTextRange(plat::GlobalHandle text, int16_t from, int16_t to) {
  EmbeddedComponent* c = nullptr;
  int16_t first = 0, firstStart = 0, last = 0, lastStart = 0;
  if (from != 0 && !locate(static_cast<int16_t>(from + 1), c, first, firstStart)) return 0;
  if (to == -1) {
    last = static_cast<int16_t>(getNComponents() - 1);
    lastStart = getTextLength();
  } else if (!locate(to, c, last, lastStart)) {
    return 0;
  }
  int16_t start = firstStart;
  for (int16_t k = first; k <= last; ++k) {
    c = component(k);
    if (!c) return 0;
    int16_t f = k == first ? static_cast<int16_t>(from - start) : 0;
    int16_t t = (k == last && to != -1) ? static_cast<int16_t>(to - start) : -1;
    if (!c->appendText(text, f, t)) return 0;
    start = endOf(c, start);
  }
  return 1;
}

// For "ab\tc" at position p, "ab" goes in at p, a tab component at p + 2 and "c" at p + 3. A
// failure leaves the pieces already inserted in place.
int16_t TextLine::insertTextWithTabs(int16_t position, const char* text, int16_t count, LogicalFont* font,
                                     plat::ColorRef color) {
  while (count > 0) {
    const void* tab = std::memchr(text, '\t', static_cast<size_t>(count));
    int16_t run = tab ? static_cast<int16_t>(static_cast<const char*>(tab) - text) : count;
    if (run > 0) {
      if (!insertChars(position, text, run, font, color)) return 0;
      position = static_cast<int16_t>(position + run);
      text += run;
      count = static_cast<int16_t>(count - run);
    }
    if (count > 0 && *text == '\t') {
      if (!insertTab(position, font, color)) return 0;
      ++position;
      ++text;
      --count;
    }
  }
  return 1;
}

int16_t TextLine::writeTo(RecordStream* stream) {
  if (!writeHeader(stream)) return 0;
  return writeComponents(stream);
}

// The line end is written too, as the last component. The first failure stops the writing.
int16_t TextLine::writeComponents(RecordStream* stream) {
  for (int16_t i = 0; i < getNComponents(); ++i) {
    if (!component(i)->writeTo(stream)) return 0;
  }
  return 1;
}

// Destroys the component, so pointers to it are dead afterwards. Offsets and metrics are the
// caller's to reset.
int16_t TextLine::deleteComponent(int16_t index) {
  if (!component(index)) return 0;
  components_.destroyAt(index);
  return 1;
}

// Splitting "abcdef" at 2 leaves "ab" in the original run and puts "cdef" in a new one at index +
// 1. A place at either end returns 1 without adding a component, so callers that go on with index
// + 1 pass a place inside the run.
int16_t TextLine::splitRun(int16_t index, int16_t at) {
  EmbeddedComponent* c = component(index);
  if (!c) return 0;
  int16_t n = c->getLength();
  if (at <= 0 || at >= n) return 1;
  if (!c->isTextRun()) return 0;
  auto* run = static_cast<TextRunComponent*>(c);
  auto* copy = new TextRunComponent(*run);
  // A copy of another length did not get the whole text. It is dropped while the original is still
  // uncut.
  if (copy->getLength() != n || !insertComponent(static_cast<int16_t>(index + 1), copy)) {
    delete copy;
    return 0;
  }
  run->deleteChars(at, n);
  copy->deleteChars(0, at);
  return 1;
}

// The text of the second run is appended to the first, and the second is destroyed only if that
// worked; otherwise both stay as they were.
int16_t TextLine::mergeRuns(int16_t index) {
  EmbeddedComponent* a = component(index);
  EmbeddedComponent* b = component(static_cast<int16_t>(index + 1));
  if (!a || !b || !a->isTextRun() || !b->isTextRun()) return 0;
  if (!sameLook(a, b->getFont(), b->getTextColor())) return 0;
  auto* second = static_cast<TextRunComponent*>(b);
  const char* characters = second->getText();
  if (!characters) return 0;
  // By count, not by terminator: a run read from a file may hold a zero.
  int16_t joined = static_cast<TextRunComponent*>(a)->insertChars(a->getLength(), characters, b->getLength());
  // Released before deleteComponent destroys the run that holds it.
  second->releaseText();
  if (joined) deleteComponent(static_cast<int16_t>(index + 1));
  return joined;
}

int16_t TextLine::updateComponentOffsets(int16_t device, plat::HDC dc) {
  int16_t x = 0;
  for (int16_t i = 0; i < getNComponents(); ++i) {
    EmbeddedComponent* c = component(i);
    if (!c) {
      showErrorMessage(kMessageNoTextComponent);
      return 0;
    }
    // The offset is set before the width is asked for, because setting a tab's display offset
    // makes its width unknown.
    c->setOffset(device, x);
    int16_t offset = 0, width = 0;
    if (!c->getOffset(device, offset)) return 0;
    if (!c->getWidth(device, width)) {
      if (!c->measureWidth(device, dc, width)) {
        showWarning(0, "TextLine::updateComponentOffsets", "component %d can't calc width", static_cast<int>(i));
        return 0;
      }
      c->setWidth(device, width);
      // Read back because setWidth may ignore the device: a tab takes no width from the printer,
      // so a printer layout fails here until the display layout has stored one.
      if (!c->getWidth(device, width)) return 0;
    }
    // Goes on from the offset the component kept, not from x. A tab laid out on the display at 500
    // with width 220 ignores a printer x of 510, and the next component starts at 720 on the
    // printer too.
    x = static_cast<int16_t>(offset + width);
  }
  return 1;
}

// Widths are not reset here, so the next layout can use those still known.
void TextLine::invalidateOffsetsFrom(int16_t index) {
  for (int16_t i = std::max<int16_t>(index, 0); i < getNComponents(); ++i) component(i)->resetOffsets();
}

void TextLine::computeMetrics(int16_t device) {
  if (!isLayoutDevice(device)) return;
  DeviceMetrics& m = metrics_[device];
  auto fontAscent = [device](const EmbeddedComponent* c) -> int16_t {
    return c->getFont() ? c->getFont()->getAscent(device) : 0;
  };
  auto fontDescent = [device](const EmbeddedComponent* c) -> int16_t {
    return c->getFont() ? c->getFont()->getDescent(device) : 0;
  };
  // Only an empty line takes its metrics from the line end, which gives it a height before
  // anything is typed.
  if (isEmpty()) {
    EmbeddedComponent* end = getLineEnd();
    if (!end) return;
    m.ascent = end->getAscent(device);
    m.descent = end->getDescent(device);
    m.fontAscent = fontAscent(end);
    m.fontDescent = fontDescent(end);
    return;
  }
  m.ascent = m.descent = m.fontAscent = m.fontDescent = 0;
  // The highest ascent and the deepest descent may come from different components: 200 and 40
  // beside 180 and 60 give 200 and 60, a height of 260. The line end is left out, so its font
  // cannot make a line with text higher.
  for (int16_t i = 0; i + 1 < getNComponents(); ++i) {
    const EmbeddedComponent* c = component(i);
    m.ascent = std::max(m.ascent, c->getAscent(device));
    m.descent = std::max(m.descent, c->getDescent(device));
    m.fontAscent = std::max(m.fontAscent, fontAscent(c));
    m.fontDescent = std::max(m.fontDescent, fontDescent(c));
  }
}
