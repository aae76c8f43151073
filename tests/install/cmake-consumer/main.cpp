// Uses strkit from C++ as an installed package's consumer does.
#include <cstdio>

#include <mystr.h>
#include <mystrbuf.h>

char str1[30] = "hello";
char str2[30] = "world";

int main()
{
    char copy[30];
    int length = mystrlen(str1);

    mystrcpy(copy);
    int differ = mystrcmp();
    mystrrev(str1);
    std::printf(" %d %s %d %s\n", length, copy, differ, str1);
}
