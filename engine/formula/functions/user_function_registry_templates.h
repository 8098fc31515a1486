#pragma once
// The compiler's view of the user function registry: a function's template
// (argument codes and result type) from its record, and the length of a
// string result from the library's size query, asked with descriptions of
// the call's arguments.
#include "engine/formula/functions/user_function_templates.h"

// The provider over the registry; the engine installs it with the lexer's
// lookup (installUserFunctionTemplates).
UserFunctionTemplates& userFunctionRegistryTemplates();
