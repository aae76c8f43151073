#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "program_status.h"

static pthread_t th;
static int cnt; // the worker's cycles; only the worker touches it

// The worker's start routine, under its plain name. The argument and the result carry integers,
// not addresses.
extern "C" void *myfunc(void *arg);

void *myfunc(void *arg)
{
    int n = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
    std::printf("Thread:%d\n", n);
    note_stdout_error(); // the main thread does not see this thread's errno
    do {
        sleep(static_cast<unsigned>(n)); // a sleep cut short by a signal still counts
        cnt++;
    } while (cnt != 10);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the result carries an integer
    return reinterpret_cast<void *>(std::intptr_t{25});
}

int main()
{
    int start = 1;
    void *result;

    // NOLINTNEXTLINE(performance-no-int-to-ptr): the argument carries an integer
    void *arg = reinterpret_cast<void *>(std::intptr_t{start});
    int err = pthread_create(&th, nullptr, myfunc, arg);
    if (err != 0) {
        report_error("threaddemo", "cannot create worker thread", err);
        return 1;
    }
    err = pthread_join(th, &result);
    if (err != 0) {
        report_error("threaddemo", "cannot join worker thread", err);
        return 1;
    }
    std::printf("pointer returned:%d\n", static_cast<int>(reinterpret_cast<std::intptr_t>(result)));
    return flush_stdout("threaddemo");
}
