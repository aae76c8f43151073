/* Calls every operation on str1 and str2 where odd_buffers.S places them, at odd addresses.
 * Prints what each returns or leaves; the caller compares it with the C library's answers. A first
 * word of 30 bytes fills str1 without a terminator: then only the copy is printed, which goes on
 * into str2, as strcpy's would. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "mystr.h"

/* Without their size: this program must not assume the buffers' alignment either. */
extern char str1[];
extern char str2[];

int main(int argc, char **argv)
{
    if (argc != 3 || strlen(argv[1]) > 30 || strlen(argv[2]) > 29)
        return 2;
    if (((uintptr_t)str1 & 1) == 0 || ((uintptr_t)str2 & 1) == 0)
        return 3;
    strcpy(str2, argv[2]);
    if (strlen(argv[1]) == 30) {
        char copy[60];
        memcpy(str1, argv[1], 30);
        mystrcpy(copy);
        printf(" %s\n", copy);
        return 0;
    }
    strcpy(str1, argv[1]);
    char copy[30];
    printf(" %d", mystrlen(str1));
    mystrcpy(copy);
    printf(" %s %d", copy, mystrcmp());
    mystrrev(str1);
    printf(" %s\n", str1);
    return 0;
}
