/* Preloaded into a program, makes every sleep take a fifth of the time asked, so that a test of
 * what the program writes does not wait out the program's real time. */
#include <time.h>
#include <unistd.h>

unsigned int sleep(unsigned int seconds)
{
    const unsigned long long nanoseconds = seconds * 200000000ULL;
    struct timespec wait = {(time_t)(nanoseconds / 1000000000), (long)(nanoseconds % 1000000000)}, left;
    if (nanosleep(&wait, &left) == 0)
        return 0;
    /* Cut short by a signal: what is left, in the program's seconds, rounded up. */
    return (unsigned int)((left.tv_sec * 1000000000LL + left.tv_nsec) * 5 / 1000000000 + 1);
}
