#pragma once
// The headless stand-in for a user at a modal box or dialog: a responder
// that tests set answers each call, and every call is recorded. Message boxes
// and the common dialogs each keep one, with their own call and answer types.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace plat {

// At most this many calls are kept in a record (the oldest half goes when it
// is full), so a long-running program does not grow it without end.
constexpr size_t kMaxRecordedCalls = 1000;

template <typename Call, typename Answer>
class ScriptedResponder {
 public:
  using Responder = std::function<Answer(const Call&)>;
  using Fallback = Answer (*)(const Call&);

  // Records the call, then answers it by the responder, or by the fallback
  // when none is set.
  Answer answer(Call call, Fallback fallback) {
    if (shown_.size() >= kMaxRecordedCalls) shown_.erase(shown_.begin(), shown_.begin() + kMaxRecordedCalls / 2);
    shown_.push_back(call);
    // A copy, so that a responder may replace itself while it answers.
    Responder responder = responder_;
    return responder ? responder(call) : fallback(call);
  }

  // An empty responder brings back the fallback.
  void setResponder(Responder responder) { responder_ = std::move(responder); }
  // Every call since the last clear, oldest first.
  const std::vector<Call>& shown() const { return shown_; }
  void clearShown() { shown_.clear(); }
  void reset() {
    responder_ = nullptr;
    shown_.clear();
  }

 private:
  Responder responder_;
  std::vector<Call> shown_;
};

}  // namespace plat
