/* mystr.h from C: a C17 translation unit that calls all four operations. */
#include <string.h>

#include "mystr.h"

char str1[30] = "hello";
char str2[30] = "hello";

int main(void)
{
    char copy[30];
    int failures = 0;

    failures += mystrlen(str1) != 5;
    mystrcpy(copy);
    failures += strcmp(copy, "hello") != 0;
    failures += mystrcmp() != 0;
    mystrrev(str1);
    failures += strcmp(str1, "olleh") != 0;
    failures += mystrcmp() != 1;
    return failures != 0;
}
