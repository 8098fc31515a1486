#pragma once
// The message ids of the formula language: parser (704 group), compiler
// (768 group) and evaluator (832 group). The texts are string resources of
// the engine's one string table; a message's caption is the string whose id
// is the group's first id.
#include <cstdint>

enum FormulaMessageId : uint16_t {
  kFormulaNoMessage = 0,

  // Parser and lexer.
  kParserCaption = 704,
  kMsgApostropheMissing = 705,
  kMsgDoubleQuoteMissing = 706,
  kMsgBraceMissing = 707,
  kMsgStringTooLong = 708,
  kMsgFieldNameTooLong = 709,
  kMsgFormulaTooDeep = 710,  // nesting too deep to follow, code or text too long for 16-bit offsets
  kMsgNameTooLong = 711,
  kMsgThenMissing = 712,
  kMsgCloseParenMissing = 714,
  kMsgCloseBracketMissing = 715,
  kMsgValueExpected = 716,
  kMsgFieldUnknown = 717,
  kMsgBooleanRangeVariable = 718,
  kMsgVariableRedeclaredInFormula = 719,
  kMsgVariableNameExpected = 720,
  kMsgRemainingText = 721,

  // Compiler.
  kCompilerCaption = 768,
  kMsgNumberRequired = 769,
  kMsgCurrencyRequired = 770,
  kMsgBooleanRequired = 771,
  kMsgDateRequired = 772,
  kMsgStringRequired = 773,
  kMsgNumberRangeRequired = 775,
  kMsgCurrencyRangeRequired = 776,
  kMsgDateRangeRequired = 777,
  kMsgNumberArrayRequired = 778,
  kMsgCurrencyArrayRequired = 779,
  kMsgBooleanArrayRequired = 780,
  kMsgDateArrayRequired = 781,
  kMsgStringArrayRequired = 782,
  kMsgScalarRequired = 783,
  kMsgNumberOrCurrencyRequired = 784,
  kMsgNumberCurrencyDateOrStringRequired = 785,
  kMsgNumberCurrencyOrDateRequired = 786,
  kMsgStringOrArrayRequired = 787,
  kMsgNumericFieldRequired = 790,
  kMsgFieldNotSummarizable = 791,
  kMsgFieldRequired = 792,
  kMsgNotConditionField = 793,
  kMsgConditionNotAllowed = 794,
  kMsgConditionNotString = 795,
  kMsgConditionUnknown = 796,
  kMsgNoMatchingSubtotal = 797,
  kMsgSummaryNotCreated = 798,
  kMsgSpecialNotCreated = 799,
  kMsgTooManyArguments = 800,
  kMsgTooFewArguments = 801,
  kMsgTooManyArrayItems = 802,
  kMsgResultIsRange = 803,
  kMsgSelectionNotBoolean = 804,
  // A user function whose index does not fit the call instruction's byte.
  kMsgUserFunctionNotCallable = 805,
  kMsgArrayNotSubscripted = 807,
  kMsgResultIsArray = 808,
  kMsgYearOutOfRange = 809,
  kMsgFormulaCycle = 810,
  kMsgErrorInOtherFormula = 811,
  kMsgMemoField = 812,
  kMsgNoNeighbourValue = 813,
  kMsgVariableRequired = 814,
  kMsgVariableNotCreated = 815,
  kMsgVariableRedeclared = 816,
  kMsgTimeConflict = 817,
  kMsgFieldTooLate = 818,
  kMsgFormulaTooLate = 819,
  kMsgFunctionTooLate = 820,
  kMsgNotImplemented = 821,
  kMsgParseTreeError = 822,
  kMsgElseMissing = 823,

  // Evaluator.
  kEvaluatorCaption = 832,
  kMsgNumericOverflow = 833,
  kMsgDivisionByZero = 834,
  kMsgDateOutOfRange = 835,
  kMsgMonthOutOfRange = 836,
  kMsgDayOutOfRange = 837,
  kMsgDayCountBad = 838,
  kMsgStringResultTooLong = 839,
  kMsgStringSubscriptBad = 840,
  kMsgArraySubscriptBad = 841,
  kMsgFormulaTooComplex = 842,
  kMsgSelectionResultNotBoolean = 843,
  kMsgDecimalsBad = 844,
  kMsgNonNumericString = 845,
  kMsgWordsLibraryMissing = 846,
  kMsgWordsLibraryDamaged = 847,
  kMsgCopyCountBad = 848,
  kMsgUserFunctionText = 849,
  kMsgFeatureNotImplemented = 850,
  kMsgFormulaCodeError = 851,
};

// The caption id of a formula message: 704, 768 or 832.
constexpr uint16_t formulaMessageCaption(uint16_t id) { return static_cast<uint16_t>(id & ~63u); }
// The message's text from the engine's string table; null for an id
// without one.
const char* formulaMessageText(uint16_t id);
