/* Uses strkit built inside the parent project. */
#include <stdio.h>
#include <string.h>

#include <mystr.h>
#include <mystrbuf.h>

const char *read_word(void);

/* External linkage lets code outside this file reach both arrays by name; each holds at most 29
   characters plus the terminator. */
char str1[30];
char str2[30] = "world";

int main(void)
{
    char copy[30];

    strcpy(str1, read_word());
    int length = mystrlen(str1);
    mystrcpy(copy);
    int differ = mystrcmp();
    mystrrev(str1);
    printf(" %d %s %d %s\n", length, copy, differ, str1);
    return 0;
}
