// Where the build has no fuzzer (gcc, or clang without STRKIT_FUZZ), a fuzz target is linked with
// this driver instead, which runs it once on each input it is given, as libFuzzer runs a corpus:
// the committed seeds become regression tests, and every build compiles the targets. A finding
// aborts, as under the fuzzer, after the input's name; the count of inputs run ends the output.
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

// The files at path, a file or a folder of them (a corpus, as libFuzzer takes one), in the order
// the folder lists them.
void inputs(const std::string &path, std::vector<std::string> &found)
{
    DIR *folder = opendir(path.c_str());
    if (folder == nullptr) {
        found.push_back(path);
        return;
    }
    while (const dirent *entry = readdir(folder)) {
        const std::string file = path + "/" + entry->d_name;
        struct stat status {};
        if (stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            found.push_back(file);
    }
    closedir(folder);
}

bool read_file(const std::string &path, std::vector<std::uint8_t> &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    for (int c; (c = std::getc(file)) != EOF;)
        bytes.push_back(static_cast<std::uint8_t>(c));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

} // namespace

// replay INPUT...: each INPUT a file or a folder of them; fails where one cannot be read or none is
// found.
int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++)
        inputs(argv[i], files);
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    std::size_t ran = 0;
    for (const auto &file : files) {
        if (!read_file(file, bytes)) {
            std::perror(file.c_str());
            return 1;
        }
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ran++;
    }
    std::fprintf(stderr, "replay: %zu inputs, none failed\n", ran);
    return 0;
}
