/* User function libraries: shared libraries named "ufl*.dll" that extend the
 * formula language with functions of their own. The engine finds them in its
 * own directory and the system directory, binds the entries below by name and
 * calls a function with a parameter block.
 *
 * Records are packed to the offsets of the original 16-bit layout; where that
 * layout held a 4-byte far pointer, these records hold a native pointer, so
 * each such record is 4 bytes longer per pointer and its size word is the
 * size of the struct as declared here. Within the 16-byte value areas the
 * pointers take 8 bytes each (a second pointer starts 8 bytes in).
 *
 * Numbers and currency amounts travel as doubles holding the value times 100,
 * as the formula language keeps them; dates as day numbers (the Julian day
 * number minus one, -1 for no date); booleans as 16-bit 0 or 1. */
#ifndef OVQLPE_USER_FUNCTIONS_H
#define OVQLPE_USER_FUNCTIONS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define UF_EXPORT __attribute__((visibility("default")))
#else
#define UF_EXPORT
#endif

/* The file name pattern of a user function library. */
#define UF_LIBRARY_PATTERN "ufl*.dll"

/* Limits the engine keeps to. */
#define UF_MAX_ARGUMENTS 50
#define UF_MAX_DEFINITIONS 128
#define UF_MAX_ARRAY_ARGUMENT 24
#define UF_TEXT_BUFFER_SIZE 255
#define UF_PROPOSED_ARRAY_COUNT 24

/* What a function answers. */
#define UF_SUCCESS 0
#define UF_STRING_TOO_LONG 2
#define UF_DIVISION_BY_ZERO 3
#define UF_ARRAY_SUBSCRIPT 4
#define UF_STRING_SUBSCRIPT 5
#define UF_USER_ERROR (-1) /* the text comes from UFErrorRecovery */

/* Return types, as the definitions' type words give them. */
enum UserFunctionReturnType {
  UF_RETURN_STRING = 1,
  UF_RETURN_NUMBER = 2,
  UF_RETURN_DATE = 3,
  UF_RETURN_BOOLEAN = 4,
  UF_RETURN_CURRENCY = 5,
  UF_RETURN_DATE_RANGE = 6,
  UF_RETURN_NUMBER_RANGE = 7,
  UF_RETURN_CURRENCY_RANGE = 8,
  UF_RETURN_STRING_RANGE = 9,
  UF_RETURN_STRING_ARRAY = 10,
  UF_RETURN_NUMBER_ARRAY = 11,
  UF_RETURN_DATE_ARRAY = 12,
  UF_RETURN_BOOLEAN_ARRAY = 13,
  UF_RETURN_CURRENCY_ARRAY = 14
};

/* Argument type codes: the codes of the definitions, and the type codes the
 * engine passes in each argument (a "number=>currency" argument arrives as
 * currency: 2, 9 or 16). */
enum UserFunctionArgumentType {
  UF_ARG_NONE = 0,
  UF_ARG_NUMBER = 1,
  UF_ARG_CURRENCY = 2,
  UF_ARG_NUMBER_TO_CURRENCY = 3,
  UF_ARG_INTEGER = 4,
  UF_ARG_BOOLEAN = 5,
  UF_ARG_DATE = 6,
  UF_ARG_STRING = 7,
  UF_ARG_NUMBER_RANGE = 8,
  UF_ARG_CURRENCY_RANGE = 9,
  UF_ARG_NUMBER_TO_CURRENCY_RANGE = 10,
  UF_ARG_INTEGER_RANGE = 11,
  UF_ARG_BOOLEAN_RANGE = 12,
  UF_ARG_DATE_RANGE = 13,
  UF_ARG_STRING_RANGE = 14,
  UF_ARG_NUMBER_ARRAY = 15,
  UF_ARG_CURRENCY_ARRAY = 16,
  UF_ARG_NUMBER_TO_CURRENCY_ARRAY = 17,
  UF_ARG_INTEGER_ARRAY = 18,
  UF_ARG_BOOLEAN_ARRAY = 19,
  UF_ARG_DATE_ARRAY = 20,
  UF_ARG_STRING_ARRAY = 21,
  UF_ARG_FIELD = 22 /* size queries only: a field of unknown value */
};

/* The run's job id: the run's evaluation context, as a number. */
typedef uintptr_t UFJobId;

#pragma pack(push, 1)

/* A value of a range or scalar, 16 bytes. */
typedef union UFValue {
  double number;  /* number, currency */
  int32_t date;   /* day number; integers */
  int16_t boolean;
  char* text;     /* string: a text buffer or a text copy */
  struct { double low; double high; } numberRange;
  struct { int32_t low; int32_t high; } integerRange; /* dates, integers */
  struct { char* low; char* high; } textRange;
  void* elements; /* arrays: the packed elements */
  uint8_t bytes[16];
} UFValue;

/* One argument of a call, linked in source order (26 bytes originally). */
typedef struct UserFunctionArgument {
  uint16_t size; /* sizeof(UserFunctionArgument) */
  struct UserFunctionArgument* next;
  uint16_t elementCount; /* arrays, else 0 */
  uint16_t typeCode;     /* UserFunctionArgumentType */
  /* Arrays point at packed elements: 8-byte doubles, 2-byte booleans,
   * 4-byte day numbers, or char* text copies. */
  UFValue value;
} UserFunctionArgument;

/* What a function gets (34 bytes originally). The result area is zeroed
 * before the call; a string result goes into the 255-byte buffer at
 * result.text, a string range into the two at result.textRange; an array
 * result into result.elements, at most elementCount elements (the function
 * may lower the count; strings: each element a buffer of the length its
 * size query allowed). */
typedef struct UserFunctionParameterBlock {
  uint16_t size; /* sizeof(UserFunctionParameterBlock) */
  UFValue result;
  uint16_t elementCount;
  uint16_t functionIndex;
  uint32_t reserved;
  UserFunctionArgument* firstArgument; /* null without arguments */
  UFJobId jobId;
} UserFunctionParameterBlock;

/* The kinds of an argument description. */
#define UF_DESCRIPTION_CONSTANT 0
#define UF_DESCRIPTION_ARRAY_LITERAL 1
#define UF_DESCRIPTION_NAME 2
#define UF_DESCRIPTION_EXPRESSION 3

/* One argument of a call being compiled (28 bytes originally). */
typedef struct UserFunctionArgumentDescription {
  uint16_t size; /* sizeof(UserFunctionArgumentDescription) */
  struct UserFunctionArgumentDescription* next;
  int16_t length; /* -1 when not known */
  uint16_t kind;  /* UF_DESCRIPTION_... */
  uint16_t typeCode;
  /* Constants: the value; array literals: value.elements points at the
   * chain of the elements' descriptions. */
  UFValue value;
} UserFunctionArgumentDescription;

#define UF_QUERY_STRING_LENGTH 0
#define UF_QUERY_ARRAY_SIZE 1

/* The question put to a function's size query entry (16 bytes originally). */
typedef struct UserFunctionSizeQuery {
  uint16_t size; /* sizeof(UserFunctionSizeQuery) */
  uint16_t mode; /* UF_QUERY_... */
  uint16_t elementCount; /* array size: proposed 24 */
  uint16_t length;       /* string length: the answer; array size: longest element text, proposed 255 */
  UserFunctionArgumentDescription* firstDescription; /* string length */
  UserFunctionParameterBlock* parameterBlock;        /* array size */
} UserFunctionSizeQuery;

typedef int16_t (*UFFunction)(UserFunctionParameterBlock* block);
/* 0 when the query was accepted and its fields filled in. */
typedef int16_t (*UFSizeQueryEntry)(UserFunctionSizeQuery* query);

/* One entry of the definition list (12 bytes originally); the list ends with
 * an entry whose definition is null. A definition reads
 *   return-type Name(argument-type, ...)
 * with the type words string, number, date, boolean, currency,
 * number=>currency (arguments only), range(type) and array(type). */
typedef struct UFFunctionDefinition {
  const char* definition;
  UFFunction function;
  UFSizeQueryEntry sizeQuery; /* may be null */
} UFFunctionDefinition;

/* The header of the example, template and definition lists. The size is
 * sizeof(UFListHeader); a smaller one is refused. Examples and templates
 * are null-ended lists of texts; definitions a list of UFFunctionDefinition. */
typedef struct UFListHeader {
  uint16_t size;
  const void* list;
} UFListHeader;

#pragma pack(pop)

/* The entries, bound by these names; UFGetFunctionExamples,
 * UFGetFunctionTemplates and UFGetFunctionDefStrings are required. */
typedef void (*UFInitializeProc)(void);
typedef uint16_t (*UFGetVersionProc)(void);
typedef const UFListHeader* (*UFGetListProc)(void);
typedef const char* (*UFErrorRecoveryProc)(UserFunctionParameterBlock* block, int16_t status);
typedef void (*UFJobProc)(UFJobId jobId);
typedef void (*UFTerminateProc)(void);

#ifdef __cplusplus
}
#endif

#endif
