/* One thread measures a string, or copies str1, while another writes the bytes right after its
 * terminator (the next field of the same struct, the rest of str1): correct, since the string's
 * own bytes do not change. The block reads past the terminator are the library's business, so
 * ThreadSanitizer, helgrind and DRD must report nothing. Exits 0 when every result is right. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "mystr.h"
#include "mystrbuf.h"
#include "support/expected_library.h"

char str1[30], str2[30];

enum { rounds = 2000 };

static struct {
    _Alignas(64) char word[6];
    char neighbour[58];
} fields = {"hello", ""};

struct span {
    char *start;
    size_t size;
};

static void *write_span(void *arg)
{
    const struct span *span = arg;
    for (int round = 0; round < rounds; round++)
        for (size_t i = 0; i < span->size; i++)
            span->start[i] = (char)('a' + (round + i) % 26);
    return NULL;
}

static int run_beside(struct span span, int (*work)(void))
{
    pthread_t writer;
    int failures = 0;

    if (pthread_create(&writer, NULL, write_span, &span) != 0)
        exit(2);
    for (int round = 0; round < rounds; round++)
        failures += work();
    if (pthread_join(writer, NULL) != 0)
        exit(2);
    return failures;
}

static int measure(void)
{
    return mystrlen(fields.word) != 5;
}

static int copy(void)
{
    char copied[30];
    mystrcpy(copied);
    return strcmp(copied, "abc") != 0;
}

int main(void)
{
    const struct span after_word = {fields.neighbour, sizeof fields.neighbour};
    const struct span after_str1 = {str1 + 4, sizeof str1 - 4};
    if (!loaded_expected_library())
        return 1;
    int failures = run_beside(after_word, measure);

    memcpy(str1, "abc", 4);
    failures += run_beside(after_str1, copy);
    if (failures != 0)
        fprintf(stderr, "neighbour_writer: %d wrong results\n", failures);
    return failures != 0;
}
