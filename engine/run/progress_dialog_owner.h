#pragma once
// What the progress dialog needs of the page output that owns it: the
// output is told when the user cancels and when the dialog goes. The page
// output implements it.
class ProgressDialogOwner {
 public:
  virtual ~ProgressDialogOwner() = default;
  // The user cancelled (the Cancel button, Esc or Enter on it, or closing
  // the dialog); the run notices it at its next check.
  virtual void cancel() = 0;
  // The dialog is being destroyed; the owner must not use it any more.
  virtual void forgetProgressDialog() = 0;
};
