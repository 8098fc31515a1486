#pragma once
// Helpers the compiler uses on parse trees: argument lists, constants
// folded in place, and node makers for the constants and fields it puts
// into a tree. The makers give null when out of memory.
#include <cstdint>

#include "engine/formula/compiler/parse_node.h"

class FieldDefinition;

// 1 + the number of chained list links; 0 for no list.
int16_t countArguments(const ParseNode* list);
// The arguments in order, missing ones null; false (outputs null) when the
// list holds more arguments than there are outputs.
bool splitArguments(ParseNode* list, ParseNode*& first);
bool splitArguments(ParseNode* list, ParseNode*& first, ParseNode*& second);
bool splitArguments(ParseNode* list, ParseNode*& first, ParseNode*& second, ParseNode*& third);

// A number constant whose value / 100 is an integer of 32 bits becomes an
// integer constant (value type kept). False, node unchanged, otherwise.
bool makeIntegerConstant(ParseNode* node);
// A "to" over two such number constants becomes an integer range constant
// (smaller, larger); its operands are destroyed. False otherwise.
bool makeIntegerRange(ParseNode* node);
// A call with three integral constant arguments (converted in place even
// when folding fails) becomes a date constant: 0, 0, 0 is no date; else the
// year must be 1-9999 and the date must exist in the calendar of the day
// numbers. False, the call kept, otherwise.
bool foldDateCall(ParseNode* call);

ParseNode* makeNumberNode(double value, int16_t valueType, uint16_t start, uint16_t end);
ParseNode* makeBooleanNode(int16_t truth, uint16_t start, uint16_t end);
ParseNode* makeDateNode(int32_t day, uint16_t start, uint16_t end);
ParseNode* makeStringNode(const char* text, uint16_t start, uint16_t end);
// Takes a reference on the field.
ParseNode* makeFieldNode(FieldDefinition* field, uint16_t start, uint16_t end);
