// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs a fuzz target over files and folders of inputs, for builds without libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Reads the whole file as bytes and hands them to the target once; the target's return value is
// ignored and each call counts as one run.
int RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        // Tested before the path is looked at, so a flag such as -runs=10 never becomes a file to
        // read.
        if (argv[i][0] == '-') {
            continue;  // libFuzzer options
        }
        if (std::filesystem::is_directory(arg)) {
            // Every regular file at any depth runs; the folders themselves are skipped.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    runs += RunFile(entry.path());
                }
            }
        } else {
            runs += RunFile(arg);
        }
    }
    std::printf("ran %d inputs\n", runs);
    // Fails when nothing ran, for example when only flags or empty folders were given.
    return runs > 0 ? 0 : 1;
}
