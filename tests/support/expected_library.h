/* For programs run by at-level.sh: whether mystrlen comes from the file that STRKIT_EXPECT_LIBRARY
 * names, when it names one. Says on standard error where it comes from otherwise. */
#ifndef STRKIT_EXPECTED_LIBRARY_H
#define STRKIT_EXPECTED_LIBRARY_H

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "mystr.h"

static int loaded_expected_library(void)
{
    const char *expected = getenv("STRKIT_EXPECT_LIBRARY");
    if (expected == NULL)
        return 1;
    int (*function)(char *) = mystrlen;
    void *address;
    memcpy(&address, &function, sizeof address);
    Dl_info info;
    if (dladdr(address, &info) != 0 && strcmp(info.dli_fname, expected) == 0)
        return 1;
    fprintf(stderr, "mystrlen is not from %s\n", expected);
    return 0;
}

#endif
