#pragma once
// What the print-controls bar's buttons do: the preview window carries the
// actions out.
class PrintControlsTarget {
 public:
  virtual ~PrintControlsTarget() = default;
  virtual void firstPage() = 0;
  virtual void previousPage() = 0;
  virtual void nextPage() = 0;
  virtual void lastPage() = 0;
  virtual void cancelReport() = 0;
  virtual void printWithDialog() = 0;
  virtual void cycleZoom() = 0;
  // The export dialog of the job; with mail the mail destination is preset.
  virtual void exportWithDialog(bool mail) = 0;
};
