#ifndef STRKIT_PROGRAM_STATUS_H
#define STRKIT_PROGRAM_STATUS_H

#include <cerrno>
#include <cstdio>
#include <cstring>

// The programs' one form of error message, a line on standard error: "program: what: reason".
inline void report_error(const char *program, const char *what, int error)
{
    std::fprintf(stderr, "%s: %s: %s\n", program, what, std::strerror(error));
}

// The error of standard output's first failed write, or 0 while none has failed. errno is the
// failing thread's and later calls may change it, so it is taken where the write may have failed:
// after a thread's output, and before reads. A failed write need not repeat (a full non-blocking
// pipe drains), so the stream's error indicator is kept, and the error with it.
inline int stdout_error = 0;

inline void note_stdout_error()
{
    if (stdout_error == 0 && std::ferror(stdout))
        stdout_error = errno;
}

// Flushes standard output and returns the program's exit status: 0 if everything written to it
// arrived, else 1 after an error message, so that a lost write never passes for success. The
// error indicator counts too: unbuffered or line-buffered, a write has failed before the flush.
inline int flush_stdout(const char *program)
{
    std::fflush(stdout);
    note_stdout_error();
    if (!std::ferror(stdout))
        return 0;
    report_error(program, "write error", stdout_error);
    return 1;
}

#endif
