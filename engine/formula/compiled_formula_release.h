#pragma once
// Releasing a formula's compiled code when the formula goes. The formula
// definition calls the hook installed here; it builds the evaluation
// context that the formula's field manager calls for (a report's context
// for a report field manager, else a dictionary's) and hands it with the
// formula to the code releaser of the compiler, which frees the code and
// the value buffer and clears both.
#include "engine/formula/evaluation_context.h"

using CompiledCodeReleaser = void (*)(EvaluationContext& context, FormulaFieldDefinitionBase& formula);

// Installs the releaser (null: none) and hooks it into the formula
// definitions.
void installCompiledCodeReleaser(CompiledCodeReleaser releaser);
// The step the formula definition's destructor takes.
void releaseCompiledFormulaOf(FormulaFieldDefinitionBase& formula);
