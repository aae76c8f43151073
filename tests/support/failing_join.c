/* Preloaded into a program, makes every pthread_join fail, as it may (EDEADLK) when the thread
 * cannot be joined. */
#include <errno.h>
#include <pthread.h>

int pthread_join(pthread_t thread, void **result)
{
    (void)thread;
    (void)result;
    return EDEADLK;
}
