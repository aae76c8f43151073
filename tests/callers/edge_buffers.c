/* str1 ending flush against an inaccessible page (edge_buffers.S), at every length, copied,
 * compared with str2 equal and unequal, and measured, against the C library; and both buffers full
 * and equal, without a terminator, compared. A read past str1's 30 bytes faults. Exits 0 when
 * every result is right (and, run by at-level.sh, the library is the one asked for). */
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>

#include "mystr.h"
#ifdef FROM_THE_LIBRARY
#include "support/expected_library.h"
#endif

/* Without their size, which would promise the compiler 16-byte alignment: str1 ends at a page. */
extern char str1[];
extern char str2[];
extern char guard_page[4096];
enum { buffer_size = 30 };

int main(void)
{
    int failures = 0;

#ifdef FROM_THE_LIBRARY
    if (!loaded_expected_library())
        return 1;
#endif
    if (mprotect(guard_page, sizeof guard_page, PROT_NONE) != 0)
        return 2;
    for (size_t n = 0; n < buffer_size; n++) {
        memset(str1, 'x', buffer_size);
        for (size_t i = 0; i < n; i++)
            str1[i] = (char)('a' + i % 26);
        str1[n] = '\0';
        char copy[buffer_size];
        mystrcpy(copy);
        failures += strcmp(copy, str1) != 0;
        failures += mystrlen(str1) != (int)n;
        strcpy(str2, str1);
        failures += mystrcmp() != 0;
        str2[n > 0 ? n - 1 : 0] = 'Z';
        failures += mystrcmp() != (strcmp(str1, str2) != 0);
    }
    memset(str1, 'x', buffer_size);
    memset(str2, 'x', buffer_size);
    failures += mystrcmp() != 0;
    /* Readable again for LeakSanitizer, which reads all of the program's data at exit. */
    if (mprotect(guard_page, sizeof guard_page, PROT_READ) != 0)
        return 2;
    if (failures != 0)
        fprintf(stderr, "edge_buffers: %d wrong results\n", failures);
    return failures != 0;
}
