/* The number-to-words library "DUVUZAV.DLL", which the formula function
 * ToWords calls. It exports TranslateNumberToWords and, to take its text
 * block from the engine's memory, the host memory attach of
 * ovqlpe/host_memory.h. */
#ifndef OVQLPE_NUMBER_TO_WORDS_H
#define OVQLPE_NUMBER_TO_WORDS_H

#include <stdint.h>

#include "ovqlpe/host_memory.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NTW_LIBRARY_NAME "DUVUZAV.DLL"
#define NTW_ENTRY_NAME "TranslateNumberToWords"

/* The number (not scaled) written in words with `decimals` places (0 to 10);
 * the answer is a global memory block holding the zero-terminated text,
 * which the caller frees, or 0 when no text can be made. */
typedef OvqGlobalHandle (*TranslateNumberToWordsProc)(double value, int16_t decimals);

#ifdef __cplusplus
}
#endif

#endif
