// Each operation and its peers, what a program would write with the C library instead, as cases
// <operation>/<input> and <peer>/<input>. bench/report.py runs ours and one peer in one process,
// pinned, repetitions interleaved, and divides adjacent repetitions.
//
// - mystrlen against printf("%dmystl", 100) then strlen up to 1 KiB, where the trace is most of
//   the call; against its own trace (trace.h), then strlen (what the call must do at
//   least) at every length; against its trace then a plain read of the same bytes (what the memory
//   allows) from 4 KiB, where the scan is most of it.
// - mystrrev against strlen then std::reverse up to 1 KiB, and strlen then memcpy of the same
//   length (a read and a write of every byte) from 4 KiB; beside them, strlen then a swap of 8-byte
//   words end for end without reversing their bytes, the baseline reversal's loads and stores
//   alone: its limit.
// - mystrcpy and mystrcmp against strcpy and strcmp on the buffers, at the lengths they hold.
//
// The strings of a length are made once for the process, so ours and the peer work on the same
// bytes at the same addresses; below 4 KiB, sixteen of them, one call on each in turn, so that a
// call never reads what the one before it has just stored to the same place.
//
// Builds against each other: --build=NAME=PATH (given twice or more) opens each file of
// libstrkit.so, which differ by path, in this process, bound to its str1 and str2 like the one it
// is linked with, and registers NAME:<operation>/<input> for mystrlen, mystrrev and mystrcpy.
//
// Options of its own: --read-width=16|32|64, the loads of the plain read (16 if not given). The
// context names the file of libstrkit.so and, for each C library function a peer calls, where it
// resolved to and its first bytes, for the report to say which of glibc's variants ran.
// Standard output goes to /dev/null and the report to standard error.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffers.h"
#include "mystr.h"
#include "trace.h"

char str1[buffer_size];
char str2[buffer_size];

namespace {

// Bytes aligned to a cache line. memcpy's source and destination both are: with some other
// placements (16 bytes apart modulo 64, as two malloc'd buffers often are) glibc's memcpy can run
// several times slower, which would make a poor peer.
class Buffer {
public:
    explicit Buffer(std::size_t n) : bytes_(new (std::align_val_t{64}) char[n]) {}
    char *data() const { return bytes_.get(); }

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

constexpr long KiB = 1024, MiB = 1024 * KiB;

// The strings of one length, each in its own cache lines, and a destination as long as each.
class Strings {
public:
    explicit Strings(std::size_t length)
        : length_(length), count_(length < 4 * KiB ? 16 : 1), stride_((length + 64) / 64 * 64),
          text_(count_ * stride_), copy_(stride_)
    {
        for (std::size_t k = 0; k < count_; k++) {
            char *s = text_.data() + k * stride_;
            for (std::size_t i = 0; i < length; i++)
                s[i] = letter(i + k);
            s[length] = '\0';
        }
    }
    // The next string in turn.
    char *next()
    {
        char *s = text_.data() + next_ * stride_;
        next_ = (next_ + 1) % count_;
        return s;
    }
    std::size_t length() const { return length_; }
    char *copy() const { return copy_.data(); }

    // The strings of the case's length, the same for every case of the process.
    static Strings &of(const benchmark::State &state)
    {
        static std::map<std::size_t, std::unique_ptr<Strings>> made;
        auto length = static_cast<std::size_t>(state.range(0));
        auto &strings = made[length];
        if (!strings)
            strings = std::make_unique<Strings>(length);
        return *strings;
    }

private:
    std::size_t length_, count_, stride_, next_ = 0;
    Buffer text_, copy_;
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

// call(input) as often as the case asks.
template <class Input, class Call>
void repeat(benchmark::State &state, Input &input, Call call)
{
    for (auto _ : state) {
        call(input);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// One case: Input is made for it, then called.
template <class Input, auto call, auto... input_args>
void measure(benchmark::State &state)
{
    Input input(state, input_args...);
    repeat(state, input, call);
}

// The same, on the process's strings of the case's length.
template <auto call>
void measure_strings(benchmark::State &state)
{
    repeat(state, Strings::of(state), call);
}

char *next_string(Strings &strings)
{
    char *p = strings.next();
    benchmark::DoNotOptimize(p);
    return p;
}

// One call of an operation: ours, linked, or a build's, opened by path (--build).
void length_with(int (*length)(char *), Strings &strings)
{
    benchmark::DoNotOptimize(length(next_string(strings)));
}
void reversal_with(void (*reverse)(char *), Strings &strings)
{
    reverse(strings.next());
}
void copy_with(void (*copy)(char *), Words &w)
{
    char *p = w.dest.data();
    benchmark::DoNotOptimize(p);
    copy(p);
}

void our_length(Strings &strings)
{
    length_with(mystrlen, strings);
}

void printf_and_strlen(Strings &strings)
{
    char *p = next_string(strings);
    std::printf("%dmystl", 100);
    benchmark::DoNotOptimize(std::strlen(p));
}

void trace_and_strlen(Strings &strings)
{
    char *p = next_string(strings);
    std::printf(STRKIT_TRACE);
    benchmark::DoNotOptimize(std::strlen(p));
}

// The plain read: every byte of the string, four blocks at a time (n is a multiple of 256), the
// blocks or'ed so that every load counts; the width is the level's widest loads.
void read16(const char *p, std::size_t n)
{
    __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
    for (std::size_t i = 0; i < n; i += 64) {
        a = _mm_or_si128(a, _mm_load_si128(reinterpret_cast<const __m128i *>(p + i)));
        b = _mm_or_si128(b, _mm_load_si128(reinterpret_cast<const __m128i *>(p + i + 16)));
        c = _mm_or_si128(c, _mm_load_si128(reinterpret_cast<const __m128i *>(p + i + 32)));
        d = _mm_or_si128(d, _mm_load_si128(reinterpret_cast<const __m128i *>(p + i + 48)));
    }
    alignas(16) char sink[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(sink), _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
    benchmark::DoNotOptimize(sink);
}

__attribute__((target("avx2"))) void read32(const char *p, std::size_t n)
{
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    for (std::size_t i = 0; i < n; i += 128) {
        a = _mm256_or_si256(a, _mm256_load_si256(reinterpret_cast<const __m256i *>(p + i)));
        b = _mm256_or_si256(b, _mm256_load_si256(reinterpret_cast<const __m256i *>(p + i + 32)));
        c = _mm256_or_si256(c, _mm256_load_si256(reinterpret_cast<const __m256i *>(p + i + 64)));
        d = _mm256_or_si256(d, _mm256_load_si256(reinterpret_cast<const __m256i *>(p + i + 96)));
    }
    alignas(32) char sink[32];
    _mm256_store_si256(reinterpret_cast<__m256i *>(sink),
                       _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)));
    benchmark::DoNotOptimize(sink);
}

__attribute__((target("avx512f"))) void read64(const char *p, std::size_t n)
{
    __m512i a = _mm512_setzero_si512(), b = a, c = a, d = a;
    for (std::size_t i = 0; i < n; i += 256) {
        a = _mm512_or_si512(a, _mm512_load_si512(p + i));
        b = _mm512_or_si512(b, _mm512_load_si512(p + i + 64));
        c = _mm512_or_si512(c, _mm512_load_si512(p + i + 128));
        d = _mm512_or_si512(d, _mm512_load_si512(p + i + 192));
    }
    alignas(64) char sink[64];
    _mm512_store_si512(sink, _mm512_or_si512(_mm512_or_si512(a, b), _mm512_or_si512(c, d)));
    benchmark::DoNotOptimize(sink);
}

void (*plain_read)(const char *, std::size_t) = read16;

void trace_and_read(Strings &strings)
{
    char *p = next_string(strings);
    std::printf(STRKIT_TRACE);
    plain_read(p, strings.length());
}

void our_reversal(Strings &strings)
{
    reversal_with(mystrrev, strings);
}

void strlen_and_reverse(Strings &strings)
{
    char *p = strings.next();
    std::reverse(p, p + std::strlen(p));
}

void strlen_and_memcpy(Strings &strings)
{
    const char *p = strings.next();
    std::memcpy(strings.copy(), p, std::strlen(p));
}

// The baseline reversal's loads and stores without its byte swaps: two 8-byte words from each end
// at a time, stored at the other end in swapped order. (gcc would pair the word moves into
// vector moves through general registers, as it would the reversal's, which is built without.)
#if defined(__clang__)
#define WORD_MOVES
#else
#define WORD_MOVES __attribute__((optimize("no-tree-slp-vectorize")))
#endif
WORD_MOVES void strlen_and_swap(Strings &strings)
{
    char *p = strings.next();
    std::size_t i = 0, j = std::strlen(p);
    for (; j - i >= 32; i += 16, j -= 16) {
        std::uint64_t front[2], back[2];
        std::memcpy(front, p + i, 16);
        std::memcpy(back, p + j - 16, 16);
        std::uint64_t to_front[2] = {back[1], back[0]}, to_back[2] = {front[1], front[0]};
        std::memcpy(p + i, to_front, 16);
        std::memcpy(p + j - 16, to_back, 16);
    }
    benchmark::DoNotOptimize(p);
}

void our_copy(Words &w)
{
    copy_with(mystrcpy, w);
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

template <class Case>
void cases(const std::string &name, Case function, const std::vector<long> &inputs)
{
    auto *b = benchmark::RegisterBenchmark(name.c_str(), function);
    for (long n : inputs)
        b->Arg(n);
}

void register_cases()
{
    const std::vector<long> short_lengths = {0, 14, 29, 64, 256, KiB},
                            long_lengths = {4 * KiB, 16 * KiB, 64 * KiB, 256 * KiB, MiB, 4 * MiB, 16 * MiB};
    std::vector<long> lengths = short_lengths;
    lengths.insert(lengths.end(), long_lengths.begin(), long_lengths.end());
    cases("mystrlen", measure_strings<our_length>, lengths);
    cases("printf+strlen", measure_strings<printf_and_strlen>, short_lengths);
    cases("trace+strlen", measure_strings<trace_and_strlen>, lengths);
    cases("trace+read", measure_strings<trace_and_read>, long_lengths);

    cases("mystrrev", measure_strings<our_reversal>, {0, 14, 29, 256, KiB, 4 * KiB, 64 * KiB, MiB, 16 * MiB});
    cases("strlen+reverse", measure_strings<strlen_and_reverse>, {0, 14, 29, 256, KiB});
    cases("strlen+memcpy", measure_strings<strlen_and_memcpy>, {4 * KiB, 64 * KiB, MiB, 16 * MiB});
    cases("strlen+swap", measure_strings<strlen_and_swap>, {4 * KiB, 64 * KiB, MiB, 16 * MiB});

    const std::vector<long> words = {0, 14, 29};
    cases("mystrcpy", measure<Words, our_copy>, words);
    cases("strcpy", measure<Words, c_copy>, words);
    const std::vector<long> compared = {0, 5, 15, 29}, differing = {5, 15, 29};
    cases("mystrcmp/equal", measure<Words, our_comparison<Words>, equal>, compared);
    cases("strcmp/equal", measure<Words, c_comparison<Words>, equal>, compared);
    cases("mystrcmp/first", measure<Words, our_comparison<Words>, first_byte>, differing);
    cases("strcmp/first", measure<Words, c_comparison<Words>, first_byte>, differing);
    cases("mystrcmp/last", measure<Words, our_comparison<Words>, last_byte>, differing);
    cases("strcmp/last", measure<Words, c_comparison<Words>, last_byte>, differing);
    cases("mystrcmp/random", measure<RandomPairs, our_comparison<RandomPairs>>, {0});
    cases("strcmp/random", measure<RandomPairs, c_comparison<RandomPairs>>, {0});
}

// The file that the loader took the function at address from (for libstrkit.so, which tells the
// build's level), and the address's offset in it.
std::pair<std::string, std::size_t> origin(const void *address)
{
    Dl_info info;
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {"unknown", 0};
    return {info.dli_fname, static_cast<std::size_t>(static_cast<const char *>(address) -
                                                     static_cast<const char *>(info.dli_fbase))};
}

// For each C library function that a peer calls: the file and offset it resolved to (glibc picks
// a variant for the CPU and GLIBC_TUNABLES) and its first 256 bytes of code, in hexadecimal.
void describe_peers()
{
    for (const char *name : {"strlen", "memcpy", "strcpy", "strcmp"}) {
        const auto *code = static_cast<const unsigned char *>(dlsym(RTLD_DEFAULT, name));
        if (code == nullptr)
            continue;
        const auto [file, offset] = origin(code);
        std::string value = file;
        value += "+" + std::to_string(offset) + " ";
        char hex[3];
        for (std::size_t i = 0; i < 256; i++) {
            std::snprintf(hex, sizeof hex, "%02x", code[i]);
            value += hex;
        }
        benchmark::AddCustomContext(std::string("peer.") + name, value);
    }
}

// A build of libstrkit.so opened by path, and its operations.
struct Build {
    std::string name;
    int (*length)(char *);
    void (*copy)(char *);
    void (*reverse)(char *);
};
std::vector<Build> builds;

// Opens NAME=PATH. False, having said why, if it cannot.
bool open_build(std::string_view argument)
{
    const auto equals = argument.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        std::fprintf(stderr, "strkit_bench: --build takes NAME=PATH\n");
        return false;
    }
    const std::string name(argument.substr(0, equals)), path(argument.substr(equals + 1));
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "strkit_bench: %s\n", dlerror());
        return false;
    }
    Build build{name, reinterpret_cast<int (*)(char *)>(dlsym(library, "mystrlen")),
                reinterpret_cast<void (*)(char *)>(dlsym(library, "mystrcpy")),
                reinterpret_cast<void (*)(char *)>(dlsym(library, "mystrrev"))};
    if (build.length == nullptr || build.copy == nullptr || build.reverse == nullptr) {
        std::fprintf(stderr, "strkit_bench: %s lacks the operations\n", path.c_str());
        return false;
    }
    benchmark::AddCustomContext("build." + name, origin(reinterpret_cast<const void *>(build.length)).first);
    builds.push_back(build);
    return true;
}

// NAME:mystrlen, NAME:mystrrev and NAME:mystrcpy for each build, on the inputs that ours take.
void register_build_cases()
{
    const std::vector<long> lengths = {29, 256, KiB, 4 * KiB, 64 * KiB, MiB}, words = {0, 14, 29};
    for (const Build &build : builds) {
        cases(
            build.name + ":mystrlen",
            [f = build.length](benchmark::State &state) {
                repeat(state, Strings::of(state), [f](Strings &strings) { length_with(f, strings); });
            },
            lengths);
        cases(
            build.name + ":mystrrev",
            [f = build.reverse](benchmark::State &state) {
                repeat(state, Strings::of(state), [f](Strings &strings) { reversal_with(f, strings); });
            },
            lengths);
        cases(
            build.name + ":mystrcpy",
            [f = build.copy](benchmark::State &state) {
                Words input(state);
                repeat(state, input, [f](Words &w) { copy_with(f, w); });
            },
            words);
    }
}

// Takes its own options out of the arguments. False, having said why, if one is not good.
bool take_options(int &argc, char **argv)
{
    constexpr std::string_view width_option = "--read-width=", build_option = "--build=";
    int kept = 1;
    bool good = true;
    for (int i = 1; i < argc; i++) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, build_option.size()) == build_option) {
            good = open_build(argument.substr(build_option.size())) && good;
            continue;
        }
        if (argument.substr(0, width_option.size()) != width_option) {
            argv[kept++] = argv[i];
            continue;
        }
        const auto width = argument.substr(width_option.size());
        if (width == "16") {
            plain_read = read16;
        } else if (width == "32") {
            plain_read = read32;
        } else if (width == "64") {
            plain_read = read64;
        } else {
            std::fprintf(stderr, "strkit_bench: --read-width takes 16, 32 or 64\n");
            good = false;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return good;
}

} // namespace

int main(int argc, char **argv)
{
    builds.reserve(static_cast<std::size_t>(argc));
    if (!take_options(argc, argv))
        return 1;
    register_cases();
    register_build_cases();
    benchmark::AddCustomContext("libstrkit", origin(reinterpret_cast<const void *>(&mystrlen)).first);
    describe_peers();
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
