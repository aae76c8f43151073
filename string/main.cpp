#include <cstdio>

#include "buffers.h"
#include "flush_stdout.h"
#include "mystr.h"
#include "read_word.h"

char str1[buffer_size];
char str2[buffer_size];

int main()
{
    int len;
    char str3[buffer_size];

    std::puts("Enter 2 strings");
    read_word(stdin, str1);
    read_word(stdin, str2);

    len = mystrlen(str1);
    std::printf("Length of str1:%d\n", len);
    len = mystrlen(str2);
    std::printf("Length of strng2:%d\n", len);

    mystrcpy(str3);
    std::printf("Copy of str3:%s\n", str3);

    std::puts(mystrcmp() == 0 ? "Strings are equal" : "Strings are not equal");

    mystrrev(str1);
    std::printf("Reverse:%s %s\n", str1, str2);

    return flush_stdout("strdemo");
}
