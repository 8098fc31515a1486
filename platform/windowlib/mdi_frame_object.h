#pragma once
// The window class library's MDI frame object: a window whose MDI client
// object holds the frame's MDI children.
#include "platform/windowlib/mdi_client_object.h"
#include "platform/windowlib/window_object.h"

namespace plat {

class MdiFrameObject : public WindowObject {
 public:
  MdiFrameObject(WindowObject* parent, const char* title, WindowModule* module) : WindowObject(parent, title, module) {
    setFlag(kWbMdiFrame, true);
  }
  // The client object; who owns it is the derived class's choice.
  MdiClientObject* clientWindow() const { return client_; }

 protected:
  void setClientWindow(MdiClientObject* client) { client_ = client; }

 private:
  MdiClientObject* client_ = nullptr;
};

}  // namespace plat
