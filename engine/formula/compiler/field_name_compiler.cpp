/*
 * Parses a name and checks it against a narrow set of node kinds, so other formula text is
 * refused. checkNode() types strings, fields and function names and recurses through argument
 * lists and calls, while checkFunctionCall() lets only summary functions through.
 * compileFieldName() drives both and accepts the result only if the root has become a field node.
 */
#include "engine/formula/compiler/field_name_compiler.h"

#include <new>

#include "engine/formula/compiler/formula_parser.h"
#include "engine/formula/compiler/parse_chain.h"
#include "engine/formula/formula_messages.h"
#include "engine/formula/functions/builtin_table.h"
#include "engine/report/field_definition.h"

FieldNameCompiler::~FieldNameCompiler() { delete parser_; }

FieldNameCompiler* createFieldNameCompiler(EvaluationContext* context, FormulaErrorInfo* errors) {
  auto* compiler = new (std::nothrow) FieldNameCompiler(context, errors);
  if (!compiler) return nullptr;
  if (!compiler->makeParser()) {
    delete compiler;
    return nullptr;
  }
  return compiler;
}

int16_t FieldNameCompiler::makeParser() {
  if (!parser_) parser_ = new (std::nothrow) FieldNameParserFront(context_, errors_);
  return parser_ ? 1 : 0;
}

int16_t FieldNameCompiler::checkNode(NodeSlot slot) {
  ParseNode* node = slot.get();
  if (!node) return 1;
  // A node that was entered must also be left, so the switch sets ok instead of returning early.
  if (!enterNode(node)) return 0;
  bool ok = false;
  switch (node->kind) {
    case kNodeString: node->valueType = kFormulaString; ok = true; break;
    case kNodeField: ok = typeFieldNode(node); break;
    case kNodeFunctionName: node->valueType = kFormulaFunctionName; ok = true; break;
    case kNodeArgumentLink:
      ok = visitListElements(slot, [this](NodeSlot element) { return checkNode(element) != 0; });
      break;
    case kNodeCall:
      // The name and the arguments are typed first, so the summary check works on children that
      // already have their types.
      ok = checkNode(NodeSlot::firstOf(node)) && checkNode(NodeSlot::secondOf(node)) && checkFunctionCall(slot);
      break;
    default: reportError(kMsgParseTreeError, node); break;
  }
  leaveNode();
  return ok ? 1 : 0;
}

int16_t FieldNameCompiler::checkFunctionCall(NodeSlot slot) {
  ParseNode* name = slot->first();
  const BuiltinFunction* function = name ? builtinFunction(name->value.function.id) : nullptr;
  if (!function || function->rule != BuiltinRule::kSummary) {
    reportError(kMsgParseTreeError, name ? name : slot.get());
    return 0;
  }
  return checkSummary(slot, function->id) ? 1 : 0;
}

FieldDefinition* FieldNameCompiler::compileFieldName(const char* text) {
  ParseNode* tree = nullptr;
  FieldDefinition* result = nullptr;
  if (parser_->parse(text, tree) && checkNode(NodeSlot(tree))) {
    // A summary call has become a field node by now and passes the same test as a field in braces.
    // An empty tree passes checkNode() and is reported below at position 0.
    if (tree && tree->kind == kNodeField && tree->value.field) {
      result = tree->value.field;
      // The caller's reference is taken before the tree, with its field node, is destroyed.
      result->addRef();
    } else {
      reportError(kMsgFieldRequired, tree);
    }
  }
  destroyParseTree(tree);
  return result;
}
