/* A program of libstrkit.so's: with -DWITHOUT_STR2 it lacks a buffer that the library needs. */
#include <stdio.h>

#include "mystr.h"

char str1[30] = "hello";
#ifndef WITHOUT_STR2
char str2[30] = "world";
#endif

int main(void)
{
    printf("%d\n", mystrcmp());
    return 0;
}
