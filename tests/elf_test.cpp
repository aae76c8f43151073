// What the linker and loader see in the built files, read with readelf, nm and objdump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "level_extensions.h"
#include "level_instructions.h"
#include "support/process.h"
#include "unit_records.h"

namespace {

using Names = std::set<std::string>;

std::string tool(const std::vector<std::string> &argv)
{
    ProcessResult r = run_process(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    return r.out;
}

// The tags of the dynamic section, with their values.
std::multimap<std::string, std::string> dynamic_section(const std::string &file)
{
    std::multimap<std::string, std::string> tags;
    std::string text = tool({READELF, "-W", "-d", file});
    std::regex entry(R"(0x[0-9a-f]+ \((\w+)\)\s+(.*))");
    for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
        tags.emplace((*it)[1], (*it)[2]);
    return tags;
}

Names needed(const std::string &file)
{
    Names libraries;
    for (const auto &[tag, value] : dynamic_section(file))
        if (tag == "NEEDED")
            libraries.insert(std::regex_replace(value, std::regex(R"(^Shared library: \[(.*)\]$)"), "$1"));
    return libraries;
}

struct Symbols {
    Names defined;   // global or weak, defined here
    Names undefined; // referred to, defined elsewhere
    Names local;
};

// From nm's portable format, "name type value size", demangled and without symbol versions. The
// linker's own _GLOBAL_OFFSET_TABLE_, which some compilers refer to in position-independent code,
// is left out.
Symbols symbols(const std::string &file, bool dynamic)
{
    std::vector<std::string> argv = {NM, "-P", "-C", file};
    if (dynamic)
        argv.insert(argv.begin() + 1, "-D");
    std::istringstream lines(tool(argv));
    Symbols s;
    std::string line;
    while (std::getline(lines, line)) {
        std::string name, type;
        std::istringstream(line) >> name >> type;
        if (type.size() != 1)
            continue; // an archive member's heading
        if (auto at = name.find('@'); at != std::string::npos)
            name.resize(at);
        char t = type[0];
        if (name == "_GLOBAL_OFFSET_TABLE_")
            continue;
        if (t == 'U' || t == 'w' || t == 'v')
            s.undefined.insert(name);
        else if (std::isupper(static_cast<unsigned char>(t)))
            s.defined.insert(name);
        else
            s.local.insert(name);
    }
    return s;
}

// The build's units (UNITS, from the top CMakeLists.txt), one exported function each.
Names every_operation()
{
    Names names;
    std::istringstream units(UNITS);
    for (std::string unit; units >> unit;)
        names.insert(unit);
    return names;
}
const Names operations = every_operation();

// What the library's units refer to, from their records.
Names every_library_import()
{
    Names names;
    for (const auto &record : unit_records)
        if (record.in_library)
            names.insert(record.imports.begin(), record.imports.end());
    return names;
}
const Names library_imports = every_library_import();

// libstrkit.so: the baseline build, then one for each x86-64 level, by file, each with its level
// ("" for the baseline); every one must pass each test.
std::vector<std::pair<std::string, std::string>> every_build()
{
    std::vector<std::pair<std::string, std::string>> builds = {{LIBSTRKIT, ""}};
    std::istringstream variants(LIBSTRKIT_VARIANTS); // LEVEL=FILE:...
    for (std::string variant; std::getline(variants, variant, ':');) {
        auto equals = variant.find('=');
        builds.emplace_back(variant.substr(equals + 1), variant.substr(0, equals));
    }
    return builds;
}
const std::vector<std::pair<std::string, std::string>> builds = every_build();

// The tables below are those of plain builds: instrumented code also refers to its sanitizer.
class Elf : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef STRKIT_INSTRUMENTED
        GTEST_SKIP() << "an instrumented build (" STRKIT_INSTRUMENTED
                        "): its code refers to the runtime of that too";
#endif
    }
};
using SharedLibrary = Elf;
using ObjectModules = Elf;
using Programs = Elf;
using Hardening = Elf;

TEST_F(SharedLibrary, EveryBuildIsNamedLibstrkitAndNeedsOnlyTheCLibrary)
{
    for (const auto &[library, level] : builds) {
        auto tags = dynamic_section(library);
        ASSERT_EQ(tags.count("SONAME"), 1u) << library;
        EXPECT_EQ(tags.find("SONAME")->second, "Library soname: [libstrkit.so]") << library;
        EXPECT_EQ(needed(library), Names{"libc.so.6"}) << library;
    }
}

TEST_F(SharedLibrary, EveryBuildExportsTheOperationsAndRefersToItsImports)
{
    for (const auto &[library, level] : builds) {
        Symbols dynamic = symbols(library, true);
        EXPECT_EQ(dynamic.defined, operations) << library;
        EXPECT_EQ(dynamic.undefined, library_imports) << library;
        EXPECT_EQ(dynamic.local, Names{}) << library;

        std::string table = tool({READELF, "-W", "--dyn-syms", library});
        for (const auto &name : operations)
            EXPECT_TRUE(
                std::regex_search(table, std::regex(R"(FUNC\s+GLOBAL\s+DEFAULT\s+\d+ )" + name + "\n")))
                << library << ": " << name;
    }
}

// The symbol table (.symtab) of each build in the tree, as linked: xl a local symbol there. A
// packaged library is stripped of that table, and the dynamic one never holds xl (above).
TEST_F(SharedLibrary, EveryBuildInTheTreeKeepsXlAsALocalSymbol)
{
    for (const auto &[library, level] : builds)
        EXPECT_EQ(symbols(library, false).local.count("xl"), 1u) << library;
}

TEST_F(SharedLibrary, EveryBuildHasNoInitialisationOrFinalisation)
{
    for (const auto &[library, level] : builds) {
        auto tags = dynamic_section(library);
        for (const char *tag : {"INIT", "FINI", "INIT_ARRAY", "INIT_ARRAYSZ", "FINI_ARRAY", "FINI_ARRAYSZ",
                                "PREINIT_ARRAY", "PREINIT_ARRAYSZ"})
            EXPECT_EQ(tags.count(tag), 0u) << library << ": " << tag;
    }
}

TEST_F(SharedLibrary, ArchiveHoldsTheBufferFormModules)
{
    Symbols archive = symbols(LIBSTRKIT_A, false);
    EXPECT_EQ(archive.defined, operations);
    EXPECT_EQ(archive.undefined, library_imports);
    // Its members are named as the modules are.
    Names members, module_files;
    std::istringstream listed(tool({AR, "t", LIBSTRKIT_A}));
    for (std::string member; std::getline(listed, member);)
        members.insert(member);
    for (const auto &unit : operations)
        module_files.insert(unit + ".o");
    EXPECT_EQ(members, module_files);
}

// What each module defines and refers to, from the units' records (a traced form defines the
// function of the unit it stands in for).
TEST_F(ObjectModules, EachDefinesItsFunctionAndRefersToItsTable)
{
    for (const auto &record : unit_records) {
        const std::string module = std::string(record.unit) + ".o";
        Symbols s = symbols(std::string(MODULE_DIR) + "/" + module, false);
        EXPECT_EQ(s.defined, Names{record.defines}) << module;
        EXPECT_EQ(s.undefined, record.imports) << module;
    }
}

// The modules and libstrkit.a are for any linker, so each operation is machine code, a function in
// a section of its own file, whatever the build's flags: not the compiler's intermediate code
// alone, which link-time optimisation leaves and only its own linker plugin reads. readelf, unlike
// nm, reads no such code.
TEST_F(ObjectModules, HoldMachineCodeAndNoIntermediateCode)
{
    std::vector<std::pair<std::string, Names>> files = {{LIBSTRKIT_A, operations}};
    for (const auto &record : unit_records)
        files.push_back({std::string(MODULE_DIR) + "/" + record.unit + ".o", {record.defines}});
    for (const auto &[file, functions] : files) {
        std::string table = tool({READELF, "-W", "-s", file});
        for (const auto &name : functions)
            EXPECT_TRUE(
                std::regex_search(table, std::regex(R"(FUNC\s+GLOBAL\s+DEFAULT\s+\d+ )" + name + "\n")))
                << file << ": " << name;
        EXPECT_EQ(tool({READELF, "-W", "-S", file}).find(".gnu.lto_"), std::string::npos) << file;
    }
}

// Each level's build is compiled for its level: its code uses an instruction that the level
// brings (SSSE3's byte shuffle from v2, 256-bit registers from v3, 512-bit ones from v4).
TEST_F(SharedLibrary, EachLevelsBuildUsesItsLevelsInstructions)
{
    for (const auto &[library, level] : builds) {
        std::string code = tool({OBJDUMP, "-d", "--no-show-raw-insn", library});
        for (const auto &[name, instruction] : level_instructions)
            if (name == level) {
                EXPECT_TRUE(std::regex_search(code, std::regex(instruction)))
                    << library << ": no code of " << name;
            }
    }
}

// The check that holds each build of the library, the modules and the archive to its level's
// instructions as they are made (cmake/check-instructions.cmake) finds, in a file holding one
// instruction of each extension the levels record, every extension above each level and no other:
// it reads objdump's lines, and the fixture covers the records.
TEST(Instructions, TheBuildsCheckFindsEveryExtensionAboveALevel)
{
    for (std::size_t rank = 0; rank + 1 < std::size(levels_in_order); rank++) {
        const std::string level = levels_in_order[rank];
        auto define = [](const char *name, const std::string &value) {
            return "-D" + (name + ("=" + value));
        };
        ProcessResult r =
            run_process({CMAKE_COMMAND, define("FILE", INSTRUCTION_FIXTURE), define("LEVEL", level),
                         define("RECORDS", EXTENSION_RECORDS), define("OBJDUMP", OBJDUMP),
                         define("READELF", READELF), "-DKEEP=ON", "-P", CHECK_INSTRUCTIONS});
        EXPECT_NE(r.status, 0) << level << ": the check passed the fixture";
        // CMake folds a message's lines: one line of it again.
        std::string message = std::regex_replace(r.err, std::regex(R"(\s+)"), " ");
        for (const auto &[extension_level, name] : extension_records) {
            auto at = std::find(std::begin(levels_in_order), std::end(levels_in_order),
                                std::string(extension_level));
            bool above = at - std::begin(levels_in_order) > static_cast<std::ptrdiff_t>(rank);
            std::string named = std::string(" of ") + name + " (" + extension_level + ")";
            EXPECT_EQ(message.find(named) != std::string::npos, above)
                << level << ": " << named << (above ? " not found" : " found") << " in " << message;
        }
    }
}

// valgrind's client request (its marker: four rotations of rdi, the third by 61) once in each unit
// whose natively block-wise reads valgrind must not see, mystrlen and mystrcpy, each asking once a
// call; and none in a build for AVX-512, which valgrind cannot run. (An unoptimised build also
// keeps valgrind.h's own VALGRIND_PRINTF functions, which nothing calls: not counted.)
TEST_F(SharedLibrary, AsksValgrindOnceInEachUnitThatMust)
{
    if (!VALGRIND_REQUEST)
        GTEST_SKIP() << "built without valgrind's client request (STRKIT_VALGRIND)";
    const std::regex function(R"(^[0-9a-f]+ <([^>]+)>:$)"), marker(R"(rol +\$0x3d,%rdi)");
    for (const auto &[library, level] : builds) {
        std::istringstream code(tool({OBJDUMP, "-d", "--no-show-raw-insn", library}));
        std::string in, line;
        int requests = 0;
        for (std::smatch m; std::getline(code, line);)
            if (std::regex_match(line, m, function))
                in = m[1];
            else if (in.find("VALGRIND_PRINTF") == std::string::npos && std::regex_search(line, marker))
                requests++;
        EXPECT_EQ(requests, level == "x86-64-v4" ? 0 : 2) << library;
    }
}

TEST_F(Programs, NeedTheCLibraryAndStrdemoTheStringLibrary)
{
    EXPECT_EQ(needed(STRDEMO), (Names{"libc.so.6", "libstrkit.so"}));
    for (const char *program : {STRDEMO_OBJECTS, STRDEMO_TRACED, THREADDEMO})
        EXPECT_EQ(needed(program), Names{"libc.so.6"}) << program;
}

TEST_F(Programs, StrdemoExportsTheBuffersForTheLibrary)
{
    std::string table = tool({READELF, "-W", "--dyn-syms", STRDEMO});
    for (const char *buffer : {"str1", "str2"})
        EXPECT_TRUE(std::regex_search(
            table, std::regex(std::string(R"(\s30 OBJECT\s+GLOBAL\s+DEFAULT\s+\d+ )") + buffer + "\n")))
            << buffer;
    EXPECT_EQ(symbols(STRDEMO, true).undefined.count("mystrlen"), 1u);
}

// Program headers of one type, with their flags.
Names segment_flags(const std::string &file, const std::string &type)
{
    Names flags;
    std::string text = tool({READELF, "-W", "-l", file});
    std::regex header("\n\\s*" + type + R"(\s+(?:0x[0-9a-f]+\s+){5}([RWE ]+?)\s+0x)");
    for (std::sregex_iterator it(text.begin(), text.end(), header), end; it != end; ++it)
        flags.insert((*it)[1]);
    return flags;
}

struct Hardened {
    const char *file;
    bool program; // a position-independent executable, not a shared library
};

std::vector<Hardened> every_hardened()
{
    std::vector<Hardened> files = {
        {STRDEMO, true}, {STRDEMO_OBJECTS, true}, {STRDEMO_TRACED, true}, {THREADDEMO, true}};
    for (const auto &[library, level] : builds)
        files.push_back({library.c_str(), false});
    return files;
}
const std::vector<Hardened> hardened = every_hardened();

TEST_F(Hardening, HardenedWithFullRelroBindNowAndANonExecutableStack)
{
    for (const auto &h : hardened) {
        auto tags = dynamic_section(h.file);
        EXPECT_EQ(segment_flags(h.file, "GNU_RELRO"), Names{"R"}) << h.file;
        EXPECT_EQ(segment_flags(h.file, "GNU_STACK"), Names{"RW"}) << h.file;
        auto flags = tags.find("FLAGS");
        EXPECT_TRUE(flags != tags.end() && flags->second.find("BIND_NOW") != std::string::npos) << h.file;
        auto flags_1 = tags.find("FLAGS_1");
        ASSERT_NE(flags_1, tags.end()) << h.file;
        EXPECT_NE(flags_1->second.find("NOW"), std::string::npos) << h.file;
        EXPECT_EQ(flags_1->second.find("PIE") != std::string::npos, h.program) << h.file;
    }
}

// The loader searches only folders that a file names: no empty entry (the current directory) and
// none relative to wherever the program is started.
TEST_F(Hardening, SearchPathsNameFolders)
{
    for (const auto &h : hardened)
        for (const auto &[tag, value] : dynamic_section(h.file)) {
            if (tag != "RUNPATH" && tag != "RPATH")
                continue;
            std::string list =
                std::regex_replace(value, std::regex(R"(^Library r(un)?path: \[(.*)\]$)"), "$2");
            for (std::size_t start = 0, end; start <= list.size(); start = end + 1) {
                end = std::min(list.find(':', start), list.size());
                std::string entry = list.substr(start, end - start);
                EXPECT_TRUE(entry.starts_with('/') || entry.starts_with("$ORIGIN"))
                    << h.file << ": " << tag << " entry \"" << entry << "\" in " << value;
            }
        }
}

// The disassembly of one function, from its address to its end.
std::string disassembly(const std::string &file, const std::string &function)
{
    std::string text = tool({OBJDUMP, "-d", "--no-show-raw-insn", "--disassemble=" + function, file});
    auto start = text.find("<" + function + ">:\n");
    EXPECT_NE(start, std::string::npos) << file << ": no function " << function;
    return start == std::string::npos ? "" : text.substr(start);
}

// The first instruction of a function, as objdump writes it.
std::string first_instruction(const std::string &file, const std::string &function)
{
    std::smatch m;
    std::string code = disassembly(file, function);
    return std::regex_search(code, m, std::regex(R"(\n\s*[0-9a-f]+:\s+(\S+))")) ? m[1].str() : "";
}

// What the code does, not what the compiler recorded of its options: a program optimised at link
// time records the link's. Code built as the library and the programs are shows each protection;
// the programs' own code refers to the stack protector's failure, and every function the loader
// or a caller reaches starts at an indirect branch's landing pad.
TEST_F(Hardening, CompiledWithStackProtectionAndControlFlowProtection)
{
    std::string frames = disassembly(HARDENED_FRAMES, "main");
    EXPECT_TRUE(std::regex_search(frames, std::regex(R"((or|mov)q?\s+\$0x0,(0x[0-9a-f]+)?\(%rsp\))")))
        << HARDENED_FRAMES << ": no stack-clash probe in a frame of 64 KiB:\n"
        << frames;
    for (const char *file : {HARDENED_FRAMES, STRDEMO, STRDEMO_OBJECTS, STRDEMO_TRACED, THREADDEMO}) {
        EXPECT_EQ(symbols(file, true).undefined.count("__stack_chk_fail"), 1u) << file;
        EXPECT_EQ(first_instruction(file, "main"), "endbr64") << file;
    }
    // The library's functions have no frame to protect. Linked without the start files, its own
    // code alone decides its note, which the loader reads to enable IBT and shadow stacks.
    for (const auto &[library, level] : builds) {
        std::string notes = tool({READELF, "-n", library});
        EXPECT_NE(notes.find("x86 feature: IBT, SHSTK"), std::string::npos) << library << ": " << notes;
        for (const auto &operation : operations)
            EXPECT_EQ(first_instruction(library, operation), "endbr64") << library << ": " << operation;
    }
}

#ifdef __clang__
// The compiler options clang recorded in each compile unit's debug information.
std::vector<std::string> producers(const std::string &file)
{
    std::vector<std::string> found;
    std::string text = tool({READELF, "--debug-dump=info", file});
    std::regex producer(R"(DW_AT_producer\s*:.*?\): (.*))");
    for (std::sregex_iterator it(text.begin(), text.end(), producer), end; it != end; ++it)
        found.push_back((*it)[1]);
    return found;
}
#endif

TEST_F(Hardening, ProgramsUseTheCheckedFunctions)
{
#ifndef STRKIT_FORTIFY
    GTEST_SKIP() << "_FORTIFY_SOURCE needs an optimised build";
#endif
    for (const char *program : {STRDEMO, STRDEMO_OBJECTS, STRDEMO_TRACED, THREADDEMO}) {
#ifdef __clang__
        // This C library checks printf only for gcc, which has __builtin_va_arg_pack; clang records
        // the option itself, at whichever level, for the programs' own units (the library's keep
        // their printf).
        auto units = producers(program);
        if (units.empty())
            GTEST_SKIP() << "built without debug information, which records the compiler's options";
        for (const auto &options : units)
            if (options.find("/string/mystr") == std::string::npos)
                EXPECT_NE(options.find("_FORTIFY_SOURCE="), std::string::npos) << program << ": " << options;
#else
        EXPECT_EQ(symbols(program, true).undefined.count("__printf_chk"), 1u) << program;
#endif
    }
}

} // namespace
