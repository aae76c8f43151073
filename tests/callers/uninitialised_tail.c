/* Strings in heap blocks whose bytes past the terminator were never written, at every offset in
 * a block, and str1 holding such bytes past its terminator, at every length, for mystrcpy: the
 * reads past the terminator are the library's business, so neither MemorySanitizer nor memcheck
 * may report anything. The copy's destination ends where an inaccessible page begins, with room
 * for exactly the string and its terminator. Exits 0 when every result is right. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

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
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    char *pages = mmap(NULL, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED || mprotect(pages + page, page, PROT_NONE) != 0)
        return 2;
    for (size_t n = 0; n < sizeof str1; n++) {
        char *never_written = malloc(sizeof str1), *dest = pages + page - (n + 1);
        if (never_written == NULL)
            return 2;
        memcpy(str1, never_written, sizeof str1);
        memset(str1, 'a', n);
        str1[n] = '\0';
        mystrcpy(dest);
        failures += strcmp(dest, str1) != 0;
        free(never_written);
    }
    if (failures != 0)
        fprintf(stderr, "uninitialised_tail: %d wrong results\n", failures);
    return failures != 0;
}
