/* strdemo's dialogue written inline against the C library alone, with the same checks of its input
 * and output: the floor for what one run of strdemo costs, all but the library's share. */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "trace.h"

char str1[30];
char str2[30];

static void scan_word(char *word)
{
    if (scanf("%29s%*[^ \t\n\v\f\r]", word) != 1)
        word[0] = '\0';
}

int main(void)
{
    char str3[30];

    puts("Enter 2 strings");
    scan_word(str1);
    scan_word(str2);
    int read_error = ferror(stdin) ? errno : 0;
    printf(STRKIT_TRACE "Length of str1:%d\n", (int)strlen(str1));
    printf(STRKIT_TRACE "Length of strng2:%d\n", (int)strlen(str2));
    strcpy(str3, str1);
    printf("Copy of str3:%s\n", str3);
    puts(strcmp(str1, str2) == 0 ? "Strings are equal" : "Strings are not equal");
    for (size_t i = 0, j = strlen(str1); i + 1 < j; i++, j--) {
        char t = str1[i];
        str1[i] = str1[j - 1];
        str1[j - 1] = t;
    }
    printf("Reverse:%s %s\n", str1, str2);
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "floor: write error: %s\n", strerror(errno));
        return 1;
    }
    if (read_error != 0) {
        fprintf(stderr, "floor: read error: %s\n", strerror(read_error));
        return 1;
    }
    return 0;
}
