/*
 * Keeps drawing-call records in one process-wide list that callers append to, read and clear, with
 * a switch that stops new records but leaves the old ones.
 */
#include "platform/gdi/journal.h"

namespace plat {
namespace {

struct Journal {
  std::vector<GdiCall> calls;
  bool enabled = true;
};

Journal& journal() {
  static Journal j;
  return j;
}

}  // namespace

const std::vector<GdiCall>& gdiJournal() { return journal().calls; }

void clearGdiJournal() { journal().calls.clear(); }

void setGdiJournalEnabled(bool enabled) { journal().enabled = enabled; }

bool gdiJournalEnabled() { return journal().enabled; }

void recordGdiCall(const char* op, HDC dc, std::vector<int32_t> args, std::string text, uint16_t textAlign) {
  GdiCall call;
  call.op = op;
  call.dc = dc;
  call.args = std::move(args);
  call.text = std::move(text);
  call.textAlign = textAlign;
  recordGdiCall(std::move(call));
}

void recordGdiCall(GdiCall call) {
  Journal& j = journal();
  // A full journal takes records again only after clearGdiJournal; switching it off and on empties
  // nothing.
  if (!j.enabled || j.calls.size() >= kGdiJournalLimit) return;
  j.calls.push_back(std::move(call));
}

}  // namespace plat
