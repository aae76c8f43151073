/* A program of libstrkit.so's: with -DWITHOUT_STR2 it lacks a buffer that the library needs; with
 * -DWITH_BUFFER_HEADER it declares the buffers through mystrbuf.h. */
#include <stdio.h>

#include "mystr.h"
#ifdef WITH_BUFFER_HEADER
#include "mystrbuf.h"
#endif

char str1[30] = "hello";
#ifndef WITHOUT_STR2
char str2[30] = "world";
#endif

int main(void)
{
    printf("%d\n", mystrcmp());
    return 0;
}
