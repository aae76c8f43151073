// libstrkit.so's buffers, as the real linker and loader bind them or fail to.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/process.h"

namespace {

// What the linker and the loader say of a program without str2; the README quotes both.
const std::string link_error = "undefined reference to `str2'";
const std::string load_error = "undefined symbol: str2";

ProcessResult link(const std::string &output, const std::vector<std::string> &flags)
{
    std::vector<std::string> argv = {C_COMPILER,
                                     "-I",
                                     INCLUDE_DIR,
                                     "-I",
                                     GENERATED_INCLUDE_DIR,
                                     std::string(SOURCE_DIR) + "/callers/buffer_user.c",
                                     "-o",
                                     output,
                                     "-L",
                                     LIBRARY_DIR,
                                     std::string("-Wl,-rpath,") + LIBRARY_DIR,
                                     "-lstrkit"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    // The library refers to the instrumentation's runtime, if any (the sanitizers', gcov's).
    std::istringstream instrumentation(INSTRUMENT_FLAGS);
    for (std::string flag; instrumentation >> flag;)
        argv.push_back(flag);
    return run_process(argv);
}

// Links the program NAME with flags, then runs it: it links and says the buffers differ.
void expect_links_and_runs(const std::string &name, const std::vector<std::string> &flags)
{
    std::string program = std::string(WORK_DIR) + "/" + name;
    ProcessResult linked = link(program, flags);
    ASSERT_EQ(linked.status, 0) << linked.err;
    ProcessResult r = run_process({program});
    EXPECT_EQ(r.out, "1\n") << name;
    EXPECT_EQ(r.status, 0) << name;
}

TEST(Linking, AProgramThatDefinesBothBuffersLinksAndRuns)
{
    expect_links_and_runs("with_str2", {});
}

TEST(Linking, AProgramWithoutStr2DoesNotLink)
{
    ProcessResult linked = link(std::string(WORK_DIR) + "/without_str2", {"-DWITHOUT_STR2"});
    EXPECT_NE(linked.status, 0);
    EXPECT_NE(linked.err.find(link_error), std::string::npos) << linked.err;
}

// Compiled -fvisibility=hidden, the buffers' definitions are hidden from the library, unless
// mystrbuf.h's declarations give them default visibility.
TEST(Linking, AHiddenVisibilityProgramLinksWithTheBufferHeader)
{
    ProcessResult without = link(std::string(WORK_DIR) + "/hidden", {"-fvisibility=hidden"});
    EXPECT_NE(without.status, 0);
    EXPECT_NE(without.err.find("hidden symbol `str"), std::string::npos) << without.err;

    expect_links_and_runs("hidden_with_header", {"-fvisibility=hidden", "-DWITH_BUFFER_HEADER"});
}

// With mystrbuf.h in sight, a buffer of another type or size does not compile, in C or C++.
TEST(BufferHeader, RejectsAWrongDefinition)
{
    for (const char *compiler : {C_COMPILER, CXX_COMPILER})
        for (const char *definition : {"char str1[8];", "char *str1;", "int str2[30];", "char str2[31];"}) {
            std::string source = std::string("#include <mystrbuf.h>\n") + definition + "\n";
            ProcessResult r =
                run_process({compiler, "-x", compiler == std::string(C_COMPILER) ? "c" : "c++",
                             "-fsyntax-only", "-I", INCLUDE_DIR, "-I", GENERATED_INCLUDE_DIR, "-"},
                            source);
            EXPECT_NE(r.status, 0) << compiler << ": " << definition;
        }
    ProcessResult right = run_process(
        {C_COMPILER, "-x", "c", "-fsyntax-only", "-I", INCLUDE_DIR, "-I", GENERATED_INCLUDE_DIR, "-"},
        "#include <mystrbuf.h>\nchar str1[30], str2[30];\n");
    EXPECT_EQ(right.status, 0) << right.err;
}

TEST(Loading, AProgramThatExportsTheBuffersLoadsTheLibrary)
{
    ProcessResult r = run_process({LOAD_PROBE_WITH_BUFFERS, LIBSTRKIT});
    EXPECT_EQ(r.out, "mystrcmp: 1\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Loading, AProgramWithoutTheBuffersCannotLoadTheLibrary)
{
    ProcessResult r = run_process({LOAD_PROBE, LIBSTRKIT});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.starts_with(std::string(LIBSTRKIT) + ": " + load_error)) << r.out;
}

TEST(Documents, QuoteTheLinkersAndTheLoadersMessages)
{
    const std::string readme = file_text(README);
    for (const auto &message : {link_error, load_error})
        EXPECT_NE(readme.find(message), std::string::npos) << message;
}

} // namespace
