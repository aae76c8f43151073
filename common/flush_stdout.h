#ifndef STRKIT_FLUSH_STDOUT_H
#define STRKIT_FLUSH_STDOUT_H

#include <cerrno>
#include <cstdio>
#include <cstring>

// The programs' one form of error message, a line on standard error: "program: what: reason".
inline void report_error(const char *program, const char *what, int error)
{
    std::fprintf(stderr, "%s: %s: %s\n", program, what, std::strerror(error));
}

// Flushes standard output and returns the program's exit status: 0 if everything written to it
// arrived, else 1 after an error message, so that a lost write never passes for success. The
// error indicator counts too: unbuffered or line-buffered, a write has failed before the flush.
inline int flush_stdout(const char *program)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    report_error(program, "write error", errno);
    return 1;
}

#endif
