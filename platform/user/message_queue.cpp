/*
 * Keeps a queue for each task and delivers messages to window procedures. postMessage files a
 * message under the task that owns the window, peekMessage takes from the calling task's queue,
 * and dispatchMessage passes the message on through sendMessage, which calls the procedure
 * directly. Quit is a flag beside the queue and paint messages are made on demand, so both give
 * way to posted messages that pass the filter.
 */
#include "platform/user/message_queue.h"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/user/message_ids.h"
#include "platform/user/window_manager.h"

namespace plat {
namespace {

struct TaskQueue {
  std::deque<Message> posted;
  bool quit = false;
  int exitCode = 0;
};

std::map<TaskId, TaskQueue>& queues() {
  static std::map<TaskId, TaskQueue> all;
  return all;
}

bool inRange(uint32_t message, uint32_t first, uint32_t last) {
  // Two zeros switch the range off, so a filter for kWmNull alone cannot be expressed. With 0x0100
  // to 0x0102, WM_KEYDOWN (0x0100) passes and WM_SYSKEYDOWN (0x0104) does not.
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool passes(const Message& m, WindowHandle filterWindow, uint32_t first, uint32_t last) {
  if (filterWindow != 0 && m.window != filterWindow) return false;
  return inRange(m.message, first, last);
}

}  // namespace

LResult sendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  WindowProc proc = windowProc(window);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (window != 0 && !isWindow(window)) return false;
  TaskId task = window != 0 ? windowTask(window) : currentTask();
  // Indexing creates the task's queue on its first message.
  queues()[task].posted.push_back(Message{window, message, wParam, lParam, tickCount()});
  return true;
}

void postQuitMessage(int exitCode) {
  TaskQueue& queue = queues()[currentTask()];
  // A second call before the quit is taken only replaces the exit code: codes 1 and then 2 give
  // one WM_QUIT carrying 2.
  queue.quit = true;
  queue.exitCode = exitCode;
}

bool peekMessage(Message& out, WindowHandle filterWindow, uint32_t first, uint32_t last, uint16_t flags) {
  bool remove = (flags & kPmRemove) != 0;
  TaskQueue& queue = queues()[currentTask()];
  // Messages that fail the filter are stepped over and keep their place for a later peek.
  auto it = std::find_if(queue.posted.begin(), queue.posted.end(),
                         [&](const Message& m) { return passes(m, filterWindow, first, last); });
  if (it != queue.posted.end()) {
    // Copied out before the erase, which invalidates the iterator.
    out = *it;
    if (remove) queue.posted.erase(it);
    return true;
  }
  if (queue.quit && filterWindow == 0) {
    out = Message{0, kWmQuit, static_cast<WParam>(queue.exitCode), 0, tickCount()};
    // Only a removing peek uses up the quit; without kPmRemove the next peek finds it again.
    if (remove) queue.quit = false;
    return true;
  }
  if (!inRange(kWmPaint, first, last)) return false;
  WindowHandle painted = windowNeedingPaint(currentTask(), filterWindow);
  if (painted == 0) return false;
  out = Message{painted, kWmPaint, 0, 0, tickCount()};
  return true;
}

LResult dispatchMessage(const Message& message) {
  if (message.window == 0) return 0;
  LResult result = sendMessage(message.window, message.message, message.wParam, message.lParam);
  // WM_PAINT stays until the window is validated: a procedure that does not
  // paint would make every later peek answer WM_PAINT again, and a loop that
  // runs the waiting messages would never end.
  if (message.message == kWmPaint && isWindow(message.window)) validateRect(message.window, nullptr);
  return result;
}

size_t queuedMessageCount(TaskId task) {
  // A lookup with find, unlike indexing, adds no empty queue for a task that has none.
  auto it = queues().find(task);
  return it == queues().end() ? 0 : it->second.posted.size();
}

void discardWindowMessages(WindowHandle window) {
  for (auto& [task, queue] : queues()) {
    // Goes through the queues of all tasks; pending quit flags stay, as they belong to no window.
    std::erase_if(queue.posted, [window](const Message& m) { return m.window == window; });
  }
}

// Pending quits and their exit codes go along with the posted messages.
void resetMessageQueues() { queues().clear(); }

}  // namespace plat
