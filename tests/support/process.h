// Runs the project's programs as their users meet them: as processes, with real standard input,
// output, error and exit status, or on a pseudo-terminal.
#ifndef STRKIT_TESTS_PROCESS_H
#define STRKIT_TESTS_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct ProcessResult {
    std::string out;
    std::string err;
    int status; // the exit status, or 128 plus the number of the signal that ended the process
};

// The command line that runs one of the programs under test: the program, preceded by the words of
// STRKIT_TEST_WRAPPER when that is set (a checker such as valgrind).
std::vector<std::string> program(const char *path);

// Whether the programs run under a wrapper, which may not bear what a test does to the process.
bool wrapped();

// Runs argv[0] with input on standard input, which is then closed. in_child, if given, runs in the
// child just before exec, after standard input, output and error are in place.
ProcessResult run_process(const std::vector<std::string> &argv, const std::string &input = "",
                          const std::function<void()> &in_child = {});

// The whole text of the file at path (the documents that tests compare with what they show).
std::string file_text(const char *path);

// For in_child: standard output becomes the file at path.
void redirect_stdout(const char *path);

// How standard input ends after its input: closed (the end of input), or reset (a connection's
// peer that resets it: one read fails, ECONNRESET, and the next see the end of input).
enum class InputEnd { closed, reset };

// Runs argv with standard output a non-blocking pipe that is full when it starts, so that its first
// writes fail (EAGAIN); after drain_after the pipe is drained, so that later writes succeed, and
// then input is written to standard input, which then ends as end says. A failure that does not
// repeat. Should refused, what the program writes first, arrive all the same (the program was slow
// to start), the run is retried with a longer wait; empty, nothing is retried. out is what arrived
// after the drain.
ProcessResult run_with_stdout_full_at_first(const std::vector<std::string> &argv, const std::string &input,
                                            const std::string &refused, std::chrono::milliseconds drain_after,
                                            InputEnd end = InputEnd::closed);

// How a program's standard output is buffered: as the C library chooses (fully, on a pipe or a
// file), or as stdbuf sets it before main runs.
struct Buffering {
    const char *name;
    const char *stdbuf_option; // nullptr for the C library's choice
};
inline constexpr Buffering bufferings[] = {{"full", nullptr}, {"unbuffered", "-o0"}, {"line", "-oL"}};

// For GoogleTest's names of parameterised cases.
inline void PrintTo(const Buffering &b, std::ostream *os)
{
    *os << b.name;
}

// argv, run with standard output buffered as b says.
std::vector<std::string> with_buffering(const Buffering &b, std::vector<std::string> argv);

// Why no pseudo-terminal can be opened here (a build root that mounts /dev without /dev/pts), or
// empty where one can. The tests that need a terminal skip with this reason.
std::string no_pseudo_terminal();

// A program on a pseudo-terminal in raw mode: no echo and no output processing, so what it
// writes arrives byte for byte. Standard input, output and error are all the terminal.
class Terminal {
public:
    explicit Terminal(const std::vector<std::string> &argv);
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // Reads until what has arrived ends with text; nullopt if the timeout comes first.
    // Returns the time from the start of the program to the arrival.
    std::optional<std::chrono::duration<double>> wait_for(const std::string &text,
                                                          std::chrono::duration<double> timeout);
    void type(const std::string &text);
    // Reads to the end of the program's output and returns its exit status, as run_process does.
    int finish();
    const std::string &output() const { return output_; }

private:
    bool read_some(std::chrono::duration<double> timeout);

    pid_t pid_ = -1;
    int master_ = -1;
    std::string output_;
    std::chrono::steady_clock::time_point start_;
};

#endif
