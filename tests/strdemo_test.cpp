// strdemo as a process: the dialogue on standard output for each input, exit status 0, and
// nothing on standard error. Built once for each build of strdemo: STRDEMO is its path, and
// REVERSE_MARKER what its mystrrev writes (the traced form's marker, or nothing).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using namespace std::string_literals;

struct DialogueCase {
    std::string name;
    std::string input;
    std::string output;
};

std::string dialogue(const std::string &word1, const std::string &word2)
{
    std::string reversed(word1.rbegin(), word1.rend());
    std::string out = "Enter 2 strings\n";
    out += "100mystlLength of str1:" + std::to_string(word1.size()) + "\n";
    out += "100mystlLength of strng2:" + std::to_string(word2.size()) + "\n";
    out += "Copy of str3:" + word1 + "\n";
    out += word1 == word2 ? "Strings are equal\n" : "Strings are not equal\n";
    out += REVERSE_MARKER "Reverse:" + reversed + " " + word2 + "\n";
    return out;
}

const std::string word29 = "abcdefghijklmnopqrstuvwxyzABC";
const std::string megabyte(1 << 20, 'm');

std::vector<DialogueCase> every_dialogue()
{
    std::vector<DialogueCase> dialogues = {
        {"sample", "hello world\n",
         "Enter 2 strings\n"
         "100mystlLength of str1:5\n"
         "100mystlLength of strng2:5\n"
         "Copy of str3:hello\n"
         "Strings are not equal\n" REVERSE_MARKER "Reverse:olleh world\n"},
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

TEST(Terminal, PromptsBeforeReading)
{
    Terminal terminal(program(STRDEMO));
    ASSERT_TRUE(terminal.wait_for("Enter 2 strings\n", std::chrono::seconds(10))) << terminal.output();
    terminal.type("hello world\n");
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.output(), dialogues[0].output);
}

// The README's session is this test's sample, with the words typed after the prompt; the traced
// build's reverse line is quoted too.
TEST(Documents, ShowTheSampleSession)
{
    std::ifstream file(README);
    std::stringstream readme;
    readme << file.rdbuf();
    std::string session = dialogues[0].output;
    session.insert(session.find('\n') + 1, "hello world\n");
    if (REVERSE_MARKER == ""s)
        EXPECT_NE(readme.str().find("$ build/dev/bin/strdemo\n" + session), std::string::npos) << session;
    else
        EXPECT_NE(readme.str().find(REVERSE_MARKER "Reverse:olleh world"), std::string::npos);
}

} // namespace
