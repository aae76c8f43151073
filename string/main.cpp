#include <cerrno>
#include <cstdio>

#include "flush_stdout.h"
#include "mystr.h"
#include "mystrbuf.h"
#include "read_word.h"

char str1[30];
char str2[30];

int main()
{
    int len;
    char str3[sizeof str1];

    std::puts("Enter 2 strings");
    read_word(stdin, str1);
    read_word(stdin, str2);
    // A word that cannot be read stays empty, as at the end of input, but the error decides the
    // exit status.
    int read_error = std::ferror(stdin) ? errno : 0;

    len = mystrlen(str1);
    std::printf("Length of str1:%d\n", len);
    len = mystrlen(str2);
    std::printf("Length of strng2:%d\n", len);

    mystrcpy(str3);
    std::printf("Copy of str3:%s\n", str3);

    std::puts(mystrcmp() == 0 ? "Strings are equal" : "Strings are not equal");

    mystrrev(str1);
    std::printf("Reverse:%s %s\n", str1, str2);

    int status = flush_stdout("strdemo");
    if (read_error != 0) {
        report_error("strdemo", "read error", read_error);
        return 1;
    }
    return status;
}
