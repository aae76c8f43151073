/* One thread measures a string while another writes the bytes right after its terminator, the
 * next field of the same struct: correct, since the string's own bytes do not change. The block
 * reads past the terminator are the library's business, so ThreadSanitizer must report nothing.
 * Exits 0 when every length is right. */
#include <pthread.h>
#include <stdio.h>

#include "mystr.h"
#include "mystrbuf.h"

char str1[30], str2[30];

enum { rounds = 2000 };

static struct {
    _Alignas(64) char word[6];
    char neighbour[58];
} fields = {"hello", ""};

static void *write_neighbour(void *arg)
{
    (void)arg;
    for (int round = 0; round < rounds; round++)
        for (unsigned i = 0; i < sizeof fields.neighbour; i++)
            fields.neighbour[i] = (char)('a' + (round + i) % 26);
    return NULL;
}

int main(void)
{
    pthread_t writer;
    int failures = 0;

    if (pthread_create(&writer, NULL, write_neighbour, NULL) != 0)
        return 2;
    for (int round = 0; round < rounds; round++)
        failures += mystrlen(fields.word) != 5;
    if (pthread_join(writer, NULL) != 0)
        return 2;
    if (failures != 0)
        fprintf(stderr, "neighbour_writer: %d wrong lengths\n", failures);
    return failures != 0;
}
