// Runs every file of the folders and files named on the command line once
// through the fuzz target it is linked with, so that the corpus is replayed
// as a plain test, under the sanitizers of the build, without libFuzzer.
// With the trace files' target it also checks for each file that the
// target's renewed instrument reads it as a newly started one does, and
// exits 1 when one does not.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Defined by the trace files' target only.
extern "C" int ktr58_fuzz_renewal_check(const std::uint8_t* data, std::size_t size) __attribute__((weak));

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> in_folder;
            for (const auto& e : fs::directory_iterator(arg, ec))
                if (e.is_regular_file()) in_folder.push_back(e.path());
            std::sort(in_folder.begin(), in_folder.end());
            inputs.insert(inputs.end(), in_folder.begin(), in_folder.end());
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            std::cerr << "fuzz_replay: " << arg.string() << " is neither a file nor a folder\n";
            return 2;
        }
    }
    if (inputs.empty()) {
        std::cerr << "usage: fuzz_replay FOLDER_OR_FILE...   (no input files found)\n";
        return 2;
    }
    int differing = 0;
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::cerr << "fuzz_replay: cannot read " << p.string() << "\n";
            return 2;
        }
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::cout << "replaying " << p.string() << " (" << bytes.size() << " bytes)\n" << std::flush;
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        if (ktr58_fuzz_renewal_check && ktr58_fuzz_renewal_check(bytes.data(), bytes.size()) != 0) {
            std::cerr << "fuzz_replay: " << p.string() << " reads otherwise on a renewed instrument\n";
            ++differing;
        }
    }
    std::cout << "replayed " << inputs.size() << " files\n";
    return differing == 0 ? 0 : 1;
}
