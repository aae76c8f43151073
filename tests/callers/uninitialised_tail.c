/* Strings in heap blocks whose bytes past the terminator were never written, at every offset in
 * a block: the block reads past the terminator are the library's business, so MemorySanitizer
 * must report nothing. Exits 0 when every result is right. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "mystr.h"
#include "mystrbuf.h"

char str1[30], str2[30];

int main(void)
{
    int failures = 0;

    for (size_t offset = 0; offset < 64; offset++) {
        char *block = malloc(offset + 128);
        if (block == NULL)
            return 2;
        char *s = block + offset;
        memcpy(s, "hello", 6);
        failures += mystrlen(s) != 5;
        mystrrev(s);
        failures += strcmp(s, "olleh") != 0;
        free(block);
    }
    if (failures != 0)
        fprintf(stderr, "uninitialised_tail: %d wrong results\n", failures);
    return failures != 0;
}
