// What the linker and loader see in the built files, read with readelf.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "support/process.h"

namespace {

std::string readelf(const std::string &options, const std::string &file)
{
    ProcessResult r = run_process({READELF, "-W", options, file});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The libraries recorded as needed, from the dynamic section.
std::set<std::string> needed(const std::string &file)
{
    std::set<std::string> libraries;
    std::string dynamic = readelf("-d", file);
    std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(dynamic.begin(), dynamic.end(), entry), end; it != end; ++it)
        libraries.insert((*it)[1]);
    return libraries;
}

TEST(Programs, NeedOnlyTheCLibrary)
{
    for (const char *program : {STRDEMO, THREADDEMO})
        EXPECT_EQ(needed(program), std::set<std::string>{"libc.so.6"}) << program;
}

} // namespace
