// Each operation and its peer, what a program would write with the C library instead, as two cases
// of one comparison: <operation>/<input> and <peer>/<input>. bench/report.py runs the two of a
// comparison in one process, pinned, repetitions interleaved, and divides adjacent repetitions.
//
// - mystrlen against printf("%dmystl", 100) then strlen, up to 1 KiB, where the trace is most of
//   the call; against strlen alone from 4 KiB, where the scan is.
// - mystrcpy and mystrcmp against strcpy and strcmp on the buffers, at the lengths they hold.
// - mystrrev against memcpy of the same length, which reads and writes every byte once.
//
// Standard output goes to /dev/null and the report to standard error.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "buffers.h"
#include "mystr.h"

char str1[buffer_size];
char str2[buffer_size];

namespace {

// A buffer aligned to a cache line. memcpy's source and destination both are: with some other
// placements (16 bytes apart modulo 64, as two malloc'd buffers often are) glibc's memcpy can run
// several times slower, which would make a poor floor.
class Buffer {
public:
    explicit Buffer(std::size_t n) : bytes_(new (std::align_val_t{64}) char[n]) {}
    char *data() { return bytes_.get(); }

private:
    struct Free {
        void operator()(char *p) const { ::operator delete[](p, std::align_val_t{64}); }
    };
    std::unique_ptr<char[], Free> bytes_;
};

// Letters, none of them zero.
char letter(std::size_t i)
{
    return static_cast<char>('a' + i % 26);
}

// A string of the case's length in its own buffer, and a destination as long.
struct FreeString {
    explicit FreeString(const benchmark::State &state)
        : length(static_cast<std::size_t>(state.range(0))), text(length + 1), copy(length + 1)
    {
        for (std::size_t i = 0; i < length; i++)
            text.data()[i] = letter(i);
        text.data()[length] = '\0';
    }
    std::size_t length;
    Buffer text, copy;
};

// How str2 stands to str1 in a comparison of the buffers.
enum Difference { equal, first_byte, last_byte };

// str1 holds a word of the case's length; str2 the same, or that with its first or last byte
// changed.
struct Words {
    Words(const benchmark::State &state, Difference difference = equal) : dest(buffer_size)
    {
        auto n = static_cast<std::size_t>(state.range(0));
        std::memset(str1, 0, buffer_size);
        for (std::size_t i = 0; i < n; i++)
            str1[i] = letter(i);
        std::memcpy(str2, str1, buffer_size);
        if (n > 0 && difference != equal)
            str2[difference == first_byte ? 0 : n - 1] = 'Z';
    }
    void next() {} // the same words every call
    Buffer dest;
};

// Word pairs of random lengths (0 to 29) from three letters, so that many share a prefix and some
// are equal, copied into the buffers one pair per call, by both cases alike.
struct RandomPairs {
    explicit RandomPairs(const benchmark::State &)
    {
        std::mt19937 random(29); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same pairs in every run
        std::uniform_int_distribution<std::size_t> length(0, buffer_size - 1);
        std::uniform_int_distribution<int> pick(0, 2);
        for (auto &pair : pairs) {
            for (char *word : {pair.first, pair.second}) {
                std::memset(word, 0, buffer_size);
                for (std::size_t i = 0, n = length(random); i < n; i++)
                    word[i] = static_cast<char>('a' + pick(random));
            }
        }
    }
    void next()
    {
        const auto &pair = pairs[next_pair++ % pairs.size()];
        std::memcpy(str1, pair.first, buffer_size);
        std::memcpy(str2, pair.second, buffer_size);
    }
    struct Pair {
        char first[buffer_size], second[buffer_size];
    };
    std::vector<Pair> pairs = std::vector<Pair>(1024);
    std::size_t next_pair = 0;
};

// One case: Input is made once, then call(input) runs as often as the case asks.
template <class Input, auto call, auto... input_args>
void measure(benchmark::State &state)
{
    Input input(state, input_args...);
    for (auto _ : state) {
        call(input);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void our_length(FreeString &s)
{
    char *p = s.text.data();
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(mystrlen(p));
}

void printf_and_strlen(FreeString &s)
{
    char *p = s.text.data();
    benchmark::DoNotOptimize(p);
    std::printf("%dmystl", 100);
    benchmark::DoNotOptimize(std::strlen(p));
}

void c_length(FreeString &s)
{
    char *p = s.text.data();
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(std::strlen(p));
}

void our_reversal(FreeString &s)
{
    mystrrev(s.text.data());
}

void copy_of_the_length(FreeString &s)
{
    std::memcpy(s.copy.data(), s.text.data(), s.length);
}

void our_copy(Words &w)
{
    char *p = w.dest.data();
    benchmark::DoNotOptimize(p);
    mystrcpy(p);
}

void c_copy(Words &w)
{
    char *p = w.dest.data();
    benchmark::DoNotOptimize(p);
    std::strcpy(p, str1);
}

// The buffers' next pair of words (Words: the same again), compared.
template <class Input>
void our_comparison(Input &input)
{
    input.next();
    benchmark::DoNotOptimize(mystrcmp());
}

template <class Input>
void c_comparison(Input &input)
{
    input.next();
    benchmark::DoNotOptimize(std::strcmp(str1, str2));
}

using Case = void (*)(benchmark::State &);

// Registers a comparison: ours under its name and the peer under its, at each length.
void compare(const std::string &ours, Case our_case, const std::string &peer, Case peer_case,
             const std::vector<long> &lengths)
{
    for (const auto &[name, function] : {std::pair{ours, our_case}, std::pair{peer, peer_case}}) {
        auto *b = benchmark::RegisterBenchmark(name.c_str(), function);
        for (long n : lengths)
            b->Arg(n);
    }
}

constexpr long KiB = 1024, MiB = 1024 * KiB;

void register_comparisons()
{
    compare("mystrlen", measure<FreeString, our_length>, "printf+strlen",
            measure<FreeString, printf_and_strlen>, {0, 14, 29, 64, 256, KiB});
    compare("mystrlen", measure<FreeString, our_length>, "strlen", measure<FreeString, c_length>,
            {4 * KiB, 16 * KiB, 64 * KiB, 256 * KiB, MiB, 4 * MiB, 16 * MiB});
    compare("mystrrev", measure<FreeString, our_reversal>, "memcpy", measure<FreeString, copy_of_the_length>,
            {0, 14, 29, 256, 4 * KiB, 64 * KiB, MiB, 16 * MiB});
    const std::vector<long> words = {0, 14, 29};
    compare("mystrcpy", measure<Words, our_copy>, "strcpy", measure<Words, c_copy>, words);
    const std::vector<long> compared = {0, 5, 15, 29};
    compare("mystrcmp/equal", measure<Words, our_comparison<Words>, equal>, "strcmp/equal",
            measure<Words, c_comparison<Words>, equal>, compared);
    compare("mystrcmp/first", measure<Words, our_comparison<Words>, first_byte>, "strcmp/first",
            measure<Words, c_comparison<Words>, first_byte>, {5, 15, 29});
    compare("mystrcmp/last", measure<Words, our_comparison<Words>, last_byte>, "strcmp/last",
            measure<Words, c_comparison<Words>, last_byte>, {5, 15, 29});
    compare("mystrcmp/random", measure<RandomPairs, our_comparison<RandomPairs>>, "strcmp/random",
            measure<RandomPairs, c_comparison<RandomPairs>>, {0});
}

// The file the loader took libstrkit.so from, which tells the build's level.
std::string library_file()
{
    Dl_info info;
    int (*function)(char *) = mystrlen;
    return dladdr(reinterpret_cast<void *>(function), &info) != 0 ? info.dli_fname : "unknown";
}

} // namespace

int main(int argc, char **argv)
{
    register_comparisons();
    benchmark::AddCustomContext("libstrkit", library_file());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::fflush(stdout);
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    benchmark::ConsoleReporter console;
    console.SetOutputStream(&std::cerr);
    console.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    return 0;
}
