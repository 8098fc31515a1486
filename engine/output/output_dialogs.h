#pragma once
// The engine's own dialog templates of the output subsystem: "PrintCtlDialog"
// (the print-controls bar) and "PrintProgress" (the progress dialog), held by
// the engine's builtin module under their names.
#include "platform/kernel/modules.h"

// Names of the templates.
constexpr const char* kPrintCtlTemplate = "PrintCtlDialog";
constexpr const char* kPrintProgressTemplate = "PrintProgress";

// The module to take the template from: the resource module (the language
// library) when it has it, else the engine's builtin module, which is given
// the engine's templates when it lacks them.
plat::ModuleHandle outputDialogModule(const char* templateName);
