/* strkit: length, copy, equality and reversal of NUL-terminated byte strings.
 *
 * mystrcpy and mystrcmp take no source string: they read the buffers str1 and
 * str2, which the calling program defines once, with external linkage, as
 * char[30] each, each holding a terminator within its 30 bytes. Nothing here
 * checks its arguments; lengths count bytes. */
#ifndef MYSTR_H
#define MYSTR_H

#include "strkit_version.h"

#if defined(__GNUC__)
#define STRKIT_API __attribute__((visibility("default")))
#else
#define STRKIT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the trace "100mystl" to standard output, then returns the number of
 * bytes before the first NUL in s. */
STRKIT_API int mystrlen(char *s);

/* Copies str1, terminator included, to dest, which has room for it. */
STRKIT_API void mystrcpy(char *dest);

/* Returns 0 if str1 and str2 hold the same string, 1 otherwise. */
STRKIT_API int mystrcmp(void);

/* Reverses s in place, byte by byte. */
STRKIT_API void mystrrev(char *s);

#ifdef __cplusplus
}
#endif

#endif
