/* The trace that mystrlen writes before it counts, as the benchmark's floor and its peers write it.
 * The floor's dialogue is checked against strdemo's (Bench.floor), which holds the trace too. */
#ifndef STRKIT_BENCH_TRACE_H
#define STRKIT_BENCH_TRACE_H

#define STRKIT_TRACE "100mystl"

#endif
