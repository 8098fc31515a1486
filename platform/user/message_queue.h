#pragma once
// Messages: sent messages call the window procedure at once; posted messages
// wait in the queue of the task that owns the window (a message posted to
// window 0 waits in the calling task's queue) until that task takes them.
//
// peekMessage looks in the calling task's queue only and takes, in this
// order: the first posted message that passes the filter (oldest first);
// then WM_QUIT when postQuitMessage was called and the window filter is 0
// (WM_QUIT passes every message range); then WM_PAINT for the first visible
// window of the task with an update pending. WM_PAINT stays until the window
// is validated, so it is never removed by peekMessage itself.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/system.h"
#include "platform/user/window_types.h"

namespace plat {

struct Message {
  WindowHandle window = 0;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  uint32_t time = 0;  // tick count when posted
};

constexpr uint16_t kPmNoRemove = 0x0000;
constexpr uint16_t kPmRemove = 0x0001;

// Calls the window's procedure; 0 for a window that does not exist.
LResult sendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// False when the window is not 0 and does not exist.
bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Asks the calling task's loop to end: WM_QUIT with the exit code as wParam.
void postQuitMessage(int exitCode);
// filterWindow 0 takes messages of any window of the task; first and last 0
// take every message id, else ids from first to last inclusive. False when no
// message passes; with kPmRemove a posted message or WM_QUIT is taken off.
bool peekMessage(Message& out, WindowHandle filterWindow, uint32_t first, uint32_t last, uint16_t flags);
// Hands the message to its window's procedure; 0 when it has no window.
// After WM_PAINT the window is validated, whether its procedure painted or
// not.
LResult dispatchMessage(const Message& message);

// Posted messages waiting for a task (WM_QUIT and WM_PAINT not counted).
size_t queuedMessageCount(TaskId task);
// Drops the posted messages of a window (when it is destroyed).
void discardWindowMessages(WindowHandle window);
// Empties every queue.
void resetMessageQueues();

}  // namespace plat
