/* Uses strkit as an installed package's consumer does: every operation, once, from C17 or from
 * C++ (the same source is both). What it prints is in expected-output.txt beside it. */
#include <stdio.h>

#include <mystr.h>
#include <mystrbuf.h>

char str1[30] = "hello";
char str2[30] = "world";

int main(void)
{
    char copy[30];
    int length = mystrlen(str1);
    int differ;

    mystrcpy(copy);
    differ = mystrcmp();
    mystrrev(str1);
    printf(" %d %s %d %s\n", length, copy, differ, str1);
    return 0;
}
