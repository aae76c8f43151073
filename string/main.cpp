#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "mystr.h"
#include "mystrbuf.h"
#include "program_status.h"
#include "read_word.h"

char str1[30];
char str2[30];

int main()
{
    int len;
    char str3[sizeof str1];

    // Someone typing sees the prompt before the program waits; in a pipeline it goes out with the
    // rest of the output. (Asked first: isatty sets errno, which the prompt's write error is.)
    const bool typed = isatty(STDIN_FILENO);
    std::puts("Enter 2 strings");
    if (typed)
        std::fflush(stdout);
    note_stdout_error();

    // A word that cannot be read stays empty, as at the end of input, but the error decides the
    // exit status. It is the first failed read's: a failure need not repeat (after a reset
    // connection, the next read sees the end of input).
    int read_error = 0;
    char *words[] = {str1, str2};
    for (char *word : words) {
        read_word(stdin, word);
        if (read_error == 0 && std::ferror(stdin))
            read_error = errno;
    }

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
