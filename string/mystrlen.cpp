#include <atomic>
#include <climits>
#include <cstdio>

#include "mystr.h"
#include "terminator.h"

// Kept as a real object although nothing reads it back, so that the unit's one piece of state
// exists for a debugger and the symbol table as documented.
[[gnu::used]] static int xl;

int mystrlen(char *s)
{
    // Threads may call this at once. An exchange is a locked instruction, which ThreadSanitizer
    // and helgrind both take as synchronised; helgrind would report a plain store, atomic or not.
    std::atomic_ref<int> trace(xl);
    trace.exchange(100, std::memory_order_relaxed);
    std::printf("%dmystl", trace.load(std::memory_order_relaxed));
    std::size_t n = terminator_index(s);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}
