// strdemo as a process: the dialogue on standard output for each input, exit status 0, and
// nothing on standard error. Built once for each build of strdemo: STRDEMO is its path, and
// REVERSE_MARKER what its mystrrev writes (the traced form's marker, or nothing).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.h"

namespace {

using namespace std::string_literals;

struct DialogueCase {
    std::string name;
    std::string input;
    std::string output;
};

// The lines of tests/strdemo/dialogue.txt, the dialogue's template, without its comments.
std::vector<std::string> dialogue_template()
{
    std::vector<std::string> lines;
    std::string text = file_text(DIALOGUE_TEMPLATE);
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text[start] != '#')
            lines.push_back(text.substr(start, end - start));
    }
    return lines;
}
const std::vector<std::string> template_lines = dialogue_template();

// What strdemo writes for the two words: the template filled in, as its first lines say.
std::string dialogue(const std::string &word1, const std::string &word2)
{
    const std::pair<std::string, std::string> fields[] = {
        {"length1", std::to_string(word1.size())},
        {"length2", std::to_string(word2.size())},
        {"word1", word1},
        {"word2", word2},
        {"reversed1", std::string(word1.rbegin(), word1.rend())},
        {"marker", REVERSE_MARKER}};
    std::string out;
    for (const std::string &line : template_lines) {
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t open = line.find('{', at), close = line.find('}', open);
            out += line.substr(at, open - at);
            if (open == std::string::npos)
                break;
            const std::string name = line.substr(open + 1, close - open - 1);
            if (const std::size_t bar = name.find('|'); bar != std::string::npos) {
                out += word1 == word2 ? name.substr(0, bar) : name.substr(bar + 1);
            } else {
                const auto *field = std::find_if(std::begin(fields), std::end(fields),
                                                 [&](const auto &f) { return f.first == name; });
                EXPECT_NE(field, std::end(fields)) << "no field {" << name << "} in the dialogue";
                if (field != std::end(fields))
                    out += field->second;
            }
            at = close + 1;
        }
        out += '\n';
    }
    return out;
}

// The dialogue's first line, written before anything is read.
const std::string prompt = template_lines.at(0) + "\n";

const std::string word29 = "abcdefghijklmnopqrstuvwxyzABC";
const std::string megabyte(1 << 20, 'm');

std::vector<DialogueCase> every_dialogue()
{
    std::vector<DialogueCase> dialogues = {
        {"sample", "hello world\n", dialogue("hello", "world")},
        {"equal", "same same\n", dialogue("same", "same")},
        {"differing_only_in_length", "ab abc\n", dialogue("ab", "abc")},
        {"separate_lines", "hello\nworld\n", dialogue("hello", "world")},
        {"crlf", "hello\r\nworld\r\n", dialogue("hello", "world")},
        {"every_white_space", " \t\v\f\r\nhello \t\v\f\r\nworld", dialogue("hello", "world")},
        {"no_input", "", dialogue("", "")},
        {"white_space_only", " \t\n\v\f\r\n", dialogue("", "")},
        {"one_word", "one\n", dialogue("one", "")},
        {"later_words_unread", "a b c d\n", dialogue("a", "b")},
        {"exactly_29_bytes", word29 + " " + word29 + "\n", dialogue(word29, word29)},
        {"overlong_word_truncated", std::string(40, 'x') + " world\n",
         dialogue(std::string(29, 'x'), "world")},
        {"overlong_second_word", "hello " + std::string(31, 'y') + "\n",
         dialogue("hello", std::string(29, 'y'))},
        {"megabyte_words", megabyte + " " + megabyte + "\n",
         dialogue(std::string(29, 'm'), std::string(29, 'm'))},
        {"any_byte_value", "\xc3\xa9t\xc3\xa9 \x01\x7f\x80\xff\n",
         dialogue("\xc3\xa9t\xc3\xa9", "\x01\x7f\x80\xff")},
        {"high_bytes_sharing_a_prefix",
         "\x80\x81\xff"
         "a \x80\x81\xff"
         "b\n",
         dialogue("\x80\x81\xff"
                  "a",
                  "\x80\x81\xff"
                  "b")},
        {"nul_ends_the_string", "ab\0cd ef\n"s, dialogue("ab", "ef")},
    };
    // What is dropped of an overlong word ends at each white-space byte, and the next word is read.
    const struct {
        const char *name;
        char byte;
    } white_space[] = {{"space", ' '},         {"tab", '\t'},       {"newline", '\n'},
                       {"vertical_tab", '\v'}, {"form_feed", '\f'}, {"carriage_return", '\r'}};
    for (const auto &w : white_space)
        dialogues.push_back({"overlong_word_then_"s + w.name, std::string(40, 'x') + w.byte + "world\n",
                             dialogue(std::string(29, 'x'), "world")});
    return dialogues;
}
const std::vector<DialogueCase> dialogues = every_dialogue();

class Dialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, IsWritten)
{
    ProcessResult r = run_process(program(STRDEMO), GetParam().input);
    EXPECT_EQ(r.out, GetParam().output);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

void PrintTo(const DialogueCase &d, std::ostream *os)
{
    *os << d.name;
}

std::string name_of(const testing::TestParamInfo<DialogueCase> &param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, Dialogue, testing::ValuesIn(dialogues), name_of);

// Standard output that fails: fully buffered, the final flush fails; unbuffered or line-buffered,
// every write fails and only the stream's error indicator is left at exit.
TEST(Errors, AFailedWriteWhateverTheBuffering)
{
    for (const auto &buffering : bufferings) {
        ProcessResult r = run_process(with_buffering(buffering, program(STRDEMO)), "hello world\n",
                                      [] { redirect_stdout("/dev/full"); });
        EXPECT_EQ(r.err, "strdemo: write error: No space left on device\n") << buffering.name;
        EXPECT_EQ(r.status, 1) << buffering.name;
    }
}

// Input that cannot be read is not the end of input: the dialogue of two empty words, then the
// error and status 1.
TEST(Errors, AFailedRead)
{
    const struct {
        const char *name;
        void (*in_child)();
        const char *error;
    } inputs[] = {
        {"a directory",
         [] {
             int fd = open("/", O_RDONLY | O_DIRECTORY);
             if (fd < 0 || dup2(fd, 0) < 0)
                 _exit(126);
         },
         "strdemo: read error: Is a directory\n"},
        {"a closed descriptor", [] { close(0); }, "strdemo: read error: Bad file descriptor\n"},
    };
    for (const auto &input : inputs) {
        ProcessResult r = run_process(program(STRDEMO), "", input.in_child);
        EXPECT_EQ(r.out, dialogue("", "")) << input.name;
        EXPECT_EQ(r.err, input.error) << input.name;
        EXPECT_EQ(r.status, 1) << input.name;
    }
}

// From a regular file, the words are all that is consumed: the next reader of the same open file
// reads on after the second word, as strdemo(1) says.
TEST(Input, AFileIsLeftJustAfterTheSecondWord)
{
    char path[] = "/tmp/strkit-input-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string input = "hello world and the rest\n";
    ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    unlink(path);
    std::vector<std::string> argv = {"sh", "-c", "\"$@\" >/dev/null && exec cat", "sh"};
    for (const auto &word : program(STRDEMO))
        argv.push_back(word);
    ProcessResult r = run_process(argv, "", [&] {
        if (dup2(fd, 0) < 0)
            _exit(126);
    });
    close(fd);
    EXPECT_EQ(r.out, " and the rest\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// A read error that does not repeat: the peer of a socket sends what it has and resets the
// connection, so one read fails (ECONNRESET) and the next see the end of input. Within the first
// word, and after it, while the second is read.
TEST(Errors, AReadErrorThatDoesNotRepeat)
{
    for (const std::string sent : {"par", "par "}) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        // Closed with bytes of ours unread, the peer resets the connection.
        ASSERT_EQ(write(pair[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
        ASSERT_EQ(write(pair[0], "?", 1), 1);
        close(pair[1]);
        ProcessResult r = run_process(program(STRDEMO), "", [&] {
            if (dup2(pair[0], 0) < 0)
                _exit(126);
        });
        close(pair[0]);
        EXPECT_EQ(r.out, dialogue("par", "")) << '"' << sent << '"';
        EXPECT_EQ(r.err, "strdemo: read error: Connection reset by peer\n") << '"' << sent << '"';
        EXPECT_EQ(r.status, 1) << '"' << sent << '"';
    }
}

// A write error that does not repeat: standard output is a non-blocking pipe, full until after the
// prompt. Unbuffered or line-buffered, the prompt's write fails and the later ones succeed; the
// error named is the write's own, not what the reads left in errno. Fully buffered (input from a
// pipe), nothing is written before the input arrives, so everything arrives.
TEST(Errors, AWriteErrorThatDoesNotRepeat)
{
    for (const auto &buffering : bufferings) {
        const bool full = buffering.stdbuf_option == nullptr;
        ProcessResult r =
            run_with_stdout_full_at_first(with_buffering(buffering, program(STRDEMO)), "hello world\n",
                                          full ? "" : prompt, std::chrono::milliseconds(500));
        if (full) {
            EXPECT_EQ(r.out, dialogues[0].output);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.status, 0);
        } else {
            EXPECT_EQ(r.out, dialogues[0].output.substr(dialogues[0].output.find('\n') + 1))
                << buffering.name;
            EXPECT_EQ(r.err, "strdemo: write error: Resource temporarily unavailable\n") << buffering.name;
            EXPECT_EQ(r.status, 1) << buffering.name;
        }
    }
}

// A write error at the prompt, then a read error (a reset connection) while the later writes
// succeed: the write error named is the prompt's own, noted before the reads set errno.
// Unbuffered or line-buffered, where the prompt is written before the words are read.
TEST(Errors, AWriteErrorAtThePromptThenAReadError)
{
    for (const auto &buffering : bufferings) {
        if (buffering.stdbuf_option == nullptr)
            continue;
        ProcessResult r =
            run_with_stdout_full_at_first(with_buffering(buffering, program(STRDEMO)), "par", prompt,
                                          std::chrono::milliseconds(500), InputEnd::reset);
        const std::string output = dialogue("par", "");
        EXPECT_EQ(r.out, output.substr(output.find('\n') + 1)) << buffering.name;
        EXPECT_EQ(r.err, "strdemo: write error: Resource temporarily unavailable\n"
                         "strdemo: read error: Connection reset by peer\n")
            << buffering.name;
        EXPECT_EQ(r.status, 1) << buffering.name;
    }
}

// Standard output to a pipe (strdemo | tee log) and the words typed on a terminal: the prompt
// arrives before the program waits for them.
TEST(Terminal, PromptsBeforeReadingWithOutputToAPipe)
{
    if (const std::string why = no_pseudo_terminal(); !why.empty())
        GTEST_SKIP() << why;
    int master, terminal, out[2];
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    std::string before_typing;
    std::thread typist([&] {
        pollfd fd{out[0], POLLIN, 0};
        char buf[256];
        while (!before_typing.ends_with("\n") && poll(&fd, 1, 10000) > 0) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            before_typing.append(buf, static_cast<size_t>(n));
        }
        // Typed even without the prompt, so that the program ends.
        if (write(master, "hello world\n", 12) < 0) {
        }
    });
    ProcessResult r = run_process(program(STRDEMO), "", [&] {
        if (dup2(terminal, 0) < 0 || dup2(out[1], 1) < 0)
            _exit(126);
    });
    typist.join();
    close(out[1]);
    std::string after_typing;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        after_typing.append(buf, static_cast<size_t>(n));
    close(out[0]);
    close(terminal);
    close(master);
    EXPECT_EQ(before_typing, prompt);
    EXPECT_EQ(before_typing + after_typing, dialogues[0].output);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Terminal, PromptsBeforeReading)
{
    if (const std::string why = no_pseudo_terminal(); !why.empty())
        GTEST_SKIP() << why;
    Terminal terminal(program(STRDEMO));
    ASSERT_TRUE(terminal.wait_for(prompt, std::chrono::seconds(10))) << terminal.output();
    terminal.type("hello world\n");
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.output(), dialogues[0].output);
}

#ifdef README
// The README's session is this test's sample, with the words typed after the prompt, and the
// manual's example the sample as a pipe writes it; the traced build's reverse line is quoted too.
// The documents are one, so one build checks them.
TEST(Documents, ShowTheSampleSession)
{
    const std::string readme = file_text(README);
    std::string session = dialogues[0].output;
    session.insert(session.find('\n') + 1, "hello world\n");
    EXPECT_NE(readme.find("$ build/dev/bin/strdemo\n" + session), std::string::npos) << session;
    const std::string last = dialogues[0].output.substr(dialogues[0].output.rfind("Reverse:"));
    const std::string traced = "mystringrev" + last.substr(0, last.size() - 1);
    EXPECT_NE(readme.find(traced), std::string::npos) << traced;
    const std::string example = ".EX\n$ echo hello world | strdemo\n" + dialogues[0].output + ".EE\n";
    EXPECT_NE(file_text(MANUAL).find(example), std::string::npos) << example;
}
#endif

} // namespace
