#pragma once
// The base of the engine's report windows (the preview window derives from
// it): a window object of the window class library showing one job's
// report. The job is not owned; a derived window forgets it when the job
// lets it go.
#include "platform/windowlib/window_object.h"

class PrintJob;

class ReportWindow : public plat::WindowObject {
 public:
  static constexpr plat::ClassId kClassId = 5855;
  // The close button of the preview's print-controls bar.
  static constexpr uint16_t kCloseCommand = 106;

  // The module is always the engine's.
  ReportWindow(plat::WindowObject* parent, const char* title, PrintJob* job);
  plat::ClassId isA() const override { return kClassId; }
  const char* getClassName() const override { return "OvqReportWindow"; }
  PrintJob* job() const { return job_; }
  void forgetJob() { job_ = nullptr; }

 protected:
  // On becoming the active MDI child the window takes the focus; with a
  // host's window as its parent the default window procedure then answers,
  // else the library's own response (nothing more). WM_ENABLE goes to the
  // default window procedure; command 106 closes the window.
  bool handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam, plat::LResult& result) override;

 private:
  PrintJob* job_;
};
