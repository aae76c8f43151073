/* Eight threads calling every operation at once, each on its own strings and destinations;
 * the copy and the comparison read str1 and str2, which nobody writes meanwhile. For
 * ThreadSanitizer and helgrind to watch. Exits 0 when every result is right. */
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "mystr.h"
#include "mystrbuf.h"

char str1[30] = "shared";
char str2[30] = "shared";

enum { threads = 8, rounds = 200 };

struct caller {
    pthread_t thread;
    int id;
    int failures;
};

static void *call_all(void *arg)
{
    struct caller *caller = arg;
    int failures = 0;
    char s[64], dest[30];

    for (int round = 0; round < rounds; round++) {
        snprintf(s, sizeof s, "thread %d round %d", caller->id, round);
        size_t len = strlen(s);
        failures += mystrlen(s) != (int)len;
        mystrrev(s);
        mystrrev(s);
        snprintf(dest, sizeof dest, "%d", caller->id);
        mystrcpy(dest);
        failures += strcmp(dest, "shared") != 0;
        failures += mystrcmp() != 0;
        failures += strlen(s) != len || strncmp(s, "thread ", 7) != 0;
    }
    caller->failures = failures;
    return NULL;
}

int main(void)
{
    struct caller callers[threads];
    int failures = 0;

    for (int i = 0; i < threads; i++) {
        callers[i] = (struct caller){.id = i};
        if (pthread_create(&callers[i].thread, NULL, call_all, &callers[i]) != 0)
            return 2;
    }
    for (int i = 0; i < threads; i++) {
        if (pthread_join(callers[i].thread, NULL) != 0)
            return 2;
        failures += callers[i].failures;
    }
    if (failures != 0)
        fprintf(stderr, "threaded_callers: %d wrong results\n", failures);
    return failures != 0;
}
