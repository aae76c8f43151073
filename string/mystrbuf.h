/* strkit: the buffers that mystrcpy, mystrcmp and the traced mystrrev read.
 *
 * The program defines each once, with external linkage:
 *
 *     #include <mystrbuf.h>
 *     char str1[30], str2[30];
 *
 * With these declarations in sight, a definition of another type or size is a
 * compile error, and the definitions stay visible to libstrkit.so even in a
 * program compiled with -fvisibility=hidden. */
#ifndef MYSTRBUF_H
#define MYSTRBUF_H

#include "mystr.h"

#ifdef __cplusplus
extern "C" {
#endif

STRKIT_API extern char str1[30];
STRKIT_API extern char str2[30];

#ifdef __cplusplus
}
#endif

#endif
