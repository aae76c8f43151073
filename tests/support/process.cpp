/*
 * Starts programs as child processes, feeds them input, collects what they write and turns their
 * end into one status number. A command line is a vector of words, with optional wrapper and
 * buffering words in front, handed to run_process or Terminal, which share the exec, drain and
 * wait helpers. run_with_stdout_full_at_first lays its own pipes and a thread over run_process. A
 * child that cannot be set up or cannot exec ends with 126 or 127.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace {

[[noreturn]] void fail(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

[[noreturn]] void exec_in_child(const std::vector<std::string> &argv)
{
    // An ignored signal stays ignored across exec, so the SIG_IGN that run_process sets would
    // otherwise reach the program.
    signal(SIGPIPE, SIG_DFL);
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const auto &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, whose pending output
    // could otherwise appear twice.
    _exit(127);
}

int wait_status(pid_t pid)
{
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            fail("waitpid");
    // Death by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Appends what fd has to out; false at end of file (EIO is how a pseudo-terminal says so).
bool drain(int fd, std::string &out)
{
    char buf[65536];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n < 0 && errno != EIO)
        fail("read");
    if (n <= 0)
        return false;
    out.append(buf, static_cast<size_t>(n));
    return true;
}

} // namespace

std::vector<std::string> program(const char *path)
{
    std::vector<std::string> argv;
    if (const char *wrapper = std::getenv("STRKIT_TEST_WRAPPER")) {
        std::istringstream words(wrapper);
        for (std::string word; words >> word;)
            argv.push_back(word);
    }
    argv.push_back(path);
    return argv;
}

bool wrapped()
{
    // The empty path is itself one word, so a size above 1 means wrapper words; a variable holding
    // only blanks gives none.
    return program("").size() > 1;
}

void redirect_stdout(const char *path)
{
    int fd = open(path, O_WRONLY);
    if (fd < 0 || dup2(fd, 1) < 0)
        _exit(126);
}

std::vector<std::string> with_buffering(const Buffering &b, std::vector<std::string> argv)
{
    if (b.stdbuf_option == nullptr)
        return argv;
    argv.insert(argv.begin(), {"stdbuf", b.stdbuf_option});
#if defined(STRKIT_SANITIZED) && !defined(__clang__)
    // gcc's AddressSanitizer runtime is a shared library that must be loaded first, and stdbuf
    // preloads its own before it.
    const char *options = getenv("ASAN_OPTIONS");
    // env stands ahead of stdbuf so that the setting is in place when stdbuf starts the program;
    // options already set are kept in front.
    argv.insert(argv.begin(), {"env", "ASAN_OPTIONS=" + std::string(options != nullptr ? options : "") +
                                          ":verify_asan_link_order=0"});
#endif
    return argv;
}

std::string file_text(const char *path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

ProcessResult run_process(const std::vector<std::string> &argv, const std::string &input,
                          const std::function<void()> &in_child)
{
    // A child that exits before reading all its input must not take the test down with it.
    signal(SIGPIPE, SIG_IGN);

    int in[2], out[2], err[2];
    // The copies made by dup2 lose the close-on-exec flag, so of these pipes the program keeps
    // only descriptors 0 to 2; an inherited in[1] would keep its input from ever ending.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
        fail("pipe2");
    pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0)
            _exit(126);
        if (in_child)
            in_child();
        exec_in_child(argv);
    }
    // While the parent held a write end, its own reads from out[0] and err[0] would never reach
    // end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A blocking write of a long input could deadlock with a program that is itself blocked on a
    // full output pipe.
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    ProcessResult result{};
    size_t written = 0;
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (input.empty()) {
        close(in[1]);
        fds[2].fd = -1;
    }
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        for (int i = 0; i < 2; i++)
            if (fds[i].revents && !drain(fds[i].fd, i == 0 ? result.out : result.err)) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        if (fds[2].revents) {
            ssize_t n = write(in[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            // A program that closes its input early gives EPIPE, which ends the feeding without
            // failing the run.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                close(in[1]);
                fds[2].fd = -1;
            }
        }
    }
    if (fds[2].fd >= 0)
        close(in[1]);
    result.status = wait_status(pid);
    return result;
}

ProcessResult run_with_stdout_full_at_first(const std::vector<std::string> &argv, const std::string &input,
                                            const std::string &refused, std::chrono::milliseconds drain_after,
                                            InputEnd end)
{
    // Five attempts at most, the wait doubling each time: 1000 ms grows to 16000 ms on the last,
    // whose result is returned whatever it holds.
    for (int attempt = 0;; attempt++, drain_after *= 2) {
        int in[2], out[2];
        if (end == InputEnd::reset) {
            // A peer closed with bytes of the program's end unread resets the connection.
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) || write(in[0], "?", 1) != 1)
                fail("socketpair");
        } else if (pipe2(in, O_CLOEXEC)) {
            fail("pipe2");
        }
        if (pipe2(out, O_CLOEXEC | O_NONBLOCK))
            fail("pipe2");
        const std::string filler(4096, '.');
        while (write(out[1], filler.data(), filler.size()) > 0) {
        }
        // A write of up to PIPE_BUF bytes to a pipe is all or nothing, so single bytes fill a gap
        // too small for a whole block.
        while (write(out[1], filler.data(), 1) > 0) {
        }
        // Runs beside run_process, which returns only once the program has ended; it holds this
        // attempt's locals by reference, so the join must precede their closing.
        std::thread drainer([&] {
            std::this_thread::sleep_for(drain_after);
            char buf[65536];
            while (read(out[0], buf, sizeof buf) > 0) { // non-blocking: until it is empty
            }
            // A program that has ended no longer reads; what it did is in its result.
            if (write(in[1], input.data(), input.size()) < 0) {
            }
            close(in[1]);
        });
        ProcessResult r = run_process(argv, "", [&] {
            // These replace the pipes that run_process has just put in place, so its own
            // result.out stays empty.
            if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0)
                _exit(126);
        });
        drainer.join();
        close(in[0]);
        // With this write end open, the loop below would see EAGAIN instead of end of file and
        // spin for ever.
        close(out[1]);
        std::string after_drain;
        while (drain(out[0], after_drain)) {
        }
        close(out[0]);
        if (refused.empty() || after_drain.find(refused) == std::string::npos || attempt == 4) {
            r.out = after_drain;
            return r;
        }
    }
}

std::string no_pseudo_terminal()
{
    int master, terminal;
    if (openpty(&master, &terminal, nullptr, nullptr, nullptr) < 0)
        return std::string("no pseudo-terminal can be opened here: openpty: ") + std::strerror(errno);
    close(terminal);
    close(master);
    return "";
}

Terminal::Terminal(const std::vector<std::string> &argv)
{
    termios raw{};
    cfmakeraw(&raw);
    start_ = std::chrono::steady_clock::now();
    pid_ = forkpty(&master_, nullptr, &raw, nullptr);
    if (pid_ < 0)
        fail("forkpty");
    if (pid_ == 0)
        exec_in_child(argv);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
}

Terminal::~Terminal()
{
    // finish leaves -1 here, and kill with -1 would signal every process the caller may signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

bool Terminal::read_some(std::chrono::duration<double> timeout)
{
    pollfd fd{master_, POLLIN, 0};
    // poll takes a negative timeout as no limit, hence the clamp to 0; a remainder under a
    // millisecond truncates to 0.
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
    int ready = poll(&fd, 1, ms < 0 ? 0 : ms);
    if (ready < 0 && errno != EINTR)
        fail("poll");
    return ready > 0 && drain(master_, output_);
}

std::optional<std::chrono::duration<double>> Terminal::wait_for(const std::string &text,
                                                                std::chrono::duration<double> timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!output_.ends_with(text)) {
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= left.zero() || !read_some(left))
            return std::nullopt;
    }
    return std::chrono::steady_clock::now() - start_;
}

void Terminal::type(const std::string &text)
{
    if (write(master_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        fail("write");
}

int Terminal::finish()
{
    // Output is read before the wait because a program blocked on a full terminal could not exit.
    while (read_some(std::chrono::seconds(60))) {
    }
    int status = wait_status(pid_);
    pid_ = -1;
    return status;
}
