#include <climits>
#include <cstdio>

#include "mystr.h"
#include "terminator.h"

// The value that a call stores in xl and writes in its trace. The trace is one literal, which
// printf copies out without a conversion's work, the larger part of the call's time at the
// buffers' sizes (bench/README.md).
#define TRACE_VALUE 100
#define TRACE_OF(value) #value "mystl"
#define TRACE(value) TRACE_OF(value)

// Kept as a real object although nothing reads it back, so that the unit's one piece of state
// exists for a debugger and the symbol table as documented.
[[gnu::used]] static int xl;

int mystrlen(char *s)
{
    // Threads may call this at once, so the store is atomic, which ThreadSanitizer takes as
    // synchronised. helgrind takes only a locked instruction so, and reports a plain store, atomic
    // or not: under valgrind, an exchange. (The builtins, not std::atomic_ref, whose members an
    // unoptimised build would define, and export, in every module.)
    const bool valgrind = on_valgrind();
    if (valgrind)
        __atomic_exchange_n(&xl, TRACE_VALUE, __ATOMIC_RELAXED);
    else
        __atomic_store_n(&xl, TRACE_VALUE, __ATOMIC_RELAXED);
    std::printf(TRACE(TRACE_VALUE));
    std::size_t n = terminator_index(s, must_scan_plainly(valgrind));
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}
