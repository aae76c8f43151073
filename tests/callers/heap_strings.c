/* A correct caller that hands mystrlen and mystrrev strings in exact-size heap blocks, of every
 * length up to 300 and at every offset into the block, for memcheck to watch. Exits 0 when every
 * result matches the C library. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "mystr.h"
#include "mystrbuf.h"
#include "support/expected_library.h"

char str1[30];
char str2[30];

int main(void)
{
    int failures = 0;

    if (!loaded_expected_library())
        return 1;
    for (size_t len = 0; len <= 300; len++) {
        for (size_t offset = 0; offset < 16; offset++) {
            char *block = malloc(offset + len + 1);
            if (block == NULL)
                return 2;
            char *s = block + offset;
            for (size_t i = 0; i < len; i++)
                s[i] = (char)('a' + i % 26);
            s[len] = '\0';
            failures += mystrlen(s) != (int)len;
            mystrrev(s);
            for (size_t i = 0; i < len; i++)
                failures += s[i] != (char)('a' + (len - 1 - i) % 26);
            free(block);
        }
    }
    if (failures != 0)
        fprintf(stderr, "heap_strings: %d wrong results\n", failures);
    return failures != 0;
}
