// libstrkit.so's buffers, as the real linker and loader bind them or fail to.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace {

ProcessResult link(const std::string &output, const std::vector<std::string> &flags)
{
    std::vector<std::string> argv = {
        C_COMPILER, "-I", INCLUDE_DIR, std::string(SOURCE_DIR) + "/buffer_user.c", "-o",
        output,     "-L", LIBRARY_DIR, std::string("-Wl,-rpath,") + LIBRARY_DIR,   "-lstrkit"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    if (*SANITIZE_FLAG)
        argv.push_back(SANITIZE_FLAG); // the library refers to the sanitizer's runtime
    return run_process(argv);
}

TEST(Linking, AProgramThatDefinesBothBuffersLinksAndRuns)
{
    std::string program = testing::TempDir() + "with_str2";
    ProcessResult linked = link(program, {});
    ASSERT_EQ(linked.status, 0) << linked.err;
    ProcessResult r = run_process({program});
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Linking, AProgramWithoutStr2DoesNotLink)
{
    ProcessResult linked = link(testing::TempDir() + "without_str2", {"-DWITHOUT_STR2"});
    EXPECT_NE(linked.status, 0);
    EXPECT_NE(linked.err.find("undefined reference to `str2'"), std::string::npos) << linked.err;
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
    EXPECT_TRUE(r.out.starts_with(std::string(LIBSTRKIT) + ": undefined symbol: str")) << r.out;
}

} // namespace
