#include "engine/run/waiting_messages.h"

#include "engine/foundation/engine_module.h"

PumpEnd runWaitingMessages(const int16_t* stop) {
  EngineModule* module = engineModule();
  if (!module) return PumpEnd::Idle;
  for (;;) {
    if (stop && *stop) return PumpEnd::Stopped;
    int16_t hadMessage = 0;
    // 0 is the quit message, which is queued again: taking another step
    // would take it again and never end.
    if (module->pumpMessages(&hadMessage) == 0) return PumpEnd::Quit;
    if (!hadMessage) return PumpEnd::Idle;
  }
}
